#pragma once
// The one table from font names to fonts on disk. Text is resolved only among the files
// the map lists, so that measurements are the same on every machine.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Mutex.h"

namespace platform {

struct FontMapEntry {
    std::string families;  // comma-separated, first family holding a glyph wins
    int weight = 400;      // CSS-like: 300 light, 400 regular, 500 medium, 700 bold
    bool italic = false;
};

class FontMap {
public:
    static FontMap& shared();

    // Reads a map file; returns false with a message when a line cannot be read.
    bool load(const std::string& path, std::string* error = nullptr);
    [[nodiscard]] std::optional<FontMapEntry> lookup(const std::string& name) const;
    std::vector<std::string> files() const;
    // Fonts that arrive later (skins, icon fonts): a file and the names it answers to.
    void registerFontFile(const std::string& path, const std::string& name, const FontMapEntry& entry);

    static constexpr const char* kSystemFont = ".System";
    static constexpr const char* kBoldSystemFont = ".System-Bold";

private:
    FontMap();
    mutable Mutex mutex_;
    std::map<std::string, FontMapEntry> entries_ GUARDED_BY(mutex_);
    std::vector<std::string> files_ GUARDED_BY(mutex_);
};

}  // namespace platform
