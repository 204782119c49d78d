#pragma once
// Writes zip archives as the local-services package service serves them: a folder
// "webpages" with the bundle's files (version.txt, index.v2.json, city_en_zh, icons).
// Entries are written as given, so a test can also make names that leave the folder,
// absolute names and symbolic links.
#include <string>
#include <vector>

namespace webpackage {

struct Entry {
    std::string name;
    std::string data;
    // A symbolic-link entry whose target is `data`.
    bool link = false;
};

// Writes the archive (replacing the file); false, with the reason, when it cannot.
bool writeZip(const std::string& path, const std::vector<Entry>& entries, std::string* error = nullptr);
// The plain files under the folder as entries named prefix + their relative path, in
// name order.
std::vector<Entry> folderEntries(const std::string& folder, const std::string& prefix = "webpages/");
// A package of the folder with "webpages/version.txt" set to the version.
std::vector<Entry> bundleEntries(const std::string& folder, const std::string& version);

}  // namespace webpackage
