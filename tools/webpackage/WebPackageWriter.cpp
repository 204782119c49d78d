/*
 * Packs named byte strings into a zip archive and gathers such entries from a folder on disk.
 * bundleEntries takes the files from folderEntries, swaps in the wanted version entry and returns
 * a list that can go straight to writeZip. File contents are held in memory as a whole between the
 * two steps.
 */
#include "tools/webpackage/WebPackageWriter.h"

#include <minizip/zip.h>
#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <filesystem>

#include "platform/foundation/Files.h"

namespace webpackage {

bool writeZip(const std::string& path, const std::vector<Entry>& entries, std::string* error) {
    auto fail = [error](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    platform::Files::remove(path);
    zipFile zf = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (!zf) return fail("cannot create " + path);
    for (const auto& entry : entries) {
        zip_fileinfo info{};
        // The upper 16 bits of the external attributes carry the Unix mode, that is, the file type
        // together with the permissions.
        info.external_fa = static_cast<uLong>(entry.link ? (S_IFLNK | 0777) : (S_IFREG | 0644)) << 16;
        // Made on Unix (3 << 8), so that readers take the mode bits.
        if (zipOpenNewFileInZip4_64(zf, entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                    Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0,
                                    3 << 8, 0, 0) != ZIP_OK ||
            zipWriteInFileInZip(zf, entry.data.data(), static_cast<unsigned>(entry.data.size())) != ZIP_OK ||
            zipCloseFileInZip(zf) != ZIP_OK) {
            // The handle has to be closed on this path as well; whatever was written so far stays
            // at path.
            zipClose(zf, nullptr);
            return fail("cannot write " + entry.name);
        }
    }
    if (zipClose(zf, nullptr) != ZIP_OK) return fail("cannot close " + path);
    return true;
}

std::vector<Entry> folderEntries(const std::string& folder, const std::string& prefix) {
    namespace fs = std::filesystem;
    std::vector<Entry> entries;
    std::error_code ec;
    // The error_code overloads end the loop instead of throwing, so a folder that cannot be opened
    // gives an empty list.
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const std::string rel = it->path().lexically_relative(folder).generic_string();
        const auto bytes = platform::Files::readFile(it->path().string()).value_or(platform::Value::Bytes{});
        entries.push_back({prefix + rel, std::string(bytes.begin(), bytes.end()), false});
    }
    // Directory iteration has no specified order; sorting makes the entry order repeatable.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return entries;
}

std::vector<Entry> bundleEntries(const std::string& folder, const std::string& version) {
    auto entries = folderEntries(folder);
    // Drops the folder's own version file first, so the archive holds one entry of that name. The
    // new one goes last, outside the name order.
    entries.erase(
        std::remove_if(entries.begin(), entries.end(), [](const Entry& e) { return e.name == "webpages/version.txt"; }),
        entries.end());
    entries.push_back({"webpages/version.txt", version, false});
    return entries;
}

}  // namespace webpackage
