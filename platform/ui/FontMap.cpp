/*
 * Holds the table from font names to families, weight and slant, filled from a text file when
 * shared() is first used. load parses into local containers and puts them in place under the mutex
 * only after the last line was accepted, so a bad file leaves the earlier table untouched. Readers
 * get copies taken under the same mutex. A font registered later enters the table first and is
 * then handed to TextMeasurer.
 */
#include "platform/ui/FontMap.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "platform/foundation/Device.h"
#include "platform/ui/TextMeasurer.h"
#include "platform/base/Mutex.h"

namespace platform {

namespace {
// Also strips the carriage return that files with Windows line ends leave behind; a string of
// blanks becomes empty.
std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// Empty parts in the middle keep their place, so "a||bold" gives three parts, but nothing is added
// after a final bar.
std::vector<std::string> splitBar(const std::string& s) {
    std::vector<std::string> out;
    std::stringstream ss(s);
    std::string part;
    while (std::getline(ss, part, '|')) out.push_back(trim(part));
    return out;
}

// A relative path names a file of the package: the resources, then the data made at build
// time (the icon fonts).
std::string resolveFile(const std::string& path) {
    if (path.empty() || path[0] == '/') return path;
    for (const auto& folder : {Device::resourcesDirectory(), Device::packageDataDirectory()}) {
        std::string full = folder + "/" + path;
        struct stat st;
        if (stat(full.c_str(), &st) == 0) return full;
    }
    // A file found in neither folder still gets a path here; load reports no error for it.
    return Device::packageDataDirectory() + "/" + path;
}

// Matches the exact lower-case word; for an unknown one *out keeps its value.
bool parseWeight(const std::string& w, int* out) {
    static const std::pair<const char*, int> names[] = {{"thin", 100},    {"ultralight", 200}, {"light", 300},
                                                        {"regular", 400}, {"medium", 500},     {"semibold", 600},
                                                        {"bold", 700},    {"heavy", 800}};
    for (auto& [n, v] : names)
        if (w == n) return *out = v, true;
    return false;
}
}  // namespace

FontMap::FontMap() {
    std::string error;
    // A failed load stores nothing, so the two system names set here are then the whole table.
    if (!load(Device::resourcesDirectory() + "/fonts/fontmap.txt", &error)) {
        // Without the map every name falls back to the system font of fontconfig.
        entries_[kSystemFont] = {"Liberation Sans, WenQuanYi Micro Hei, DejaVu Sans", 400, false};
        entries_[kBoldSystemFont] = {"Liberation Sans, WenQuanYi Micro Hei, DejaVu Sans", 700, false};
    }
}

FontMap& FontMap::shared() {
    static FontMap* map = new FontMap();  // lives for the process; fonts may be used at exit
    return *map;
}

bool FontMap::load(const std::string& path, std::string* error) {
    std::ifstream in(path);
    if (!in) {
        if (error) *error = "cannot open font map " + path;
        return false;
    }
    std::map<std::string, FontMapEntry> entries;
    std::vector<std::string> files;
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        line = trim(line);
        if (line.empty() || line[0] == '#') continue;
        // Returns false so that a caller can report and leave in one statement; the message reads
        // path:line: reason.
        auto bad = [&](const std::string& why) {
            if (error) *error = path + ":" + std::to_string(lineNo) + ": " + why;
            return false;
        };
        if (line.rfind("file ", 0) == 0) {
            files.push_back(resolveFile(trim(line.substr(5))));
        } else if (line.rfind("font ", 0) == 0) {
            // "font X | A, B | bold | italic" gives the name X, the families "A, B", weight 700
            // and italic. A fourth part other than "italic" is ignored, and a repeated name takes
            // its last line.
            auto parts = splitBar(line.substr(5));
            if (parts.size() < 3 || parts[0].empty() || parts[1].empty())
                return bad("expected name | families | weight [| italic]");
            FontMapEntry e;
            e.families = parts[1];
            if (!parseWeight(parts[2], &e.weight)) return bad("unknown weight " + parts[2]);
            e.italic = parts.size() > 3 && parts[3] == "italic";
            entries[parts[0]] = e;
        } else {
            return bad("unknown line");
        }
    }
    // Locked only for the exchange, so lookups do not wait while the file is read.
    MutexLock lock(mutex_);
    entries_ = std::move(entries);
    files_ = std::move(files);
    return true;
}

std::optional<FontMapEntry> FontMap::lookup(const std::string& name) const {
    MutexLock lock(mutex_);
    auto it = entries_.find(name);
    if (it == entries_.end()) return std::nullopt;
    return it->second;
}

std::vector<std::string> FontMap::files() const {
    MutexLock lock(mutex_);
    return files_;
}

// An existing name gets the new entry, while the path is appended each time.
void FontMap::registerFontFile(const std::string& path, const std::string& name, const FontMapEntry& entry) {
    {
        MutexLock lock(mutex_);
        files_.push_back(path);
        entries_[name] = entry;
    }
    // Called after the lock is released, so a lookup made from there does not meet a mutex held
    // here.
    TextMeasurer::shared().addFontFile(path);
}

}  // namespace platform
