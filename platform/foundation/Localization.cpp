/*
 * Looks up texts by key in the string tables of the chosen language. A look-up holds one lock
 * while it checks the language against the device settings, finds the table through a shortcut
 * pointer and copies the text out; a table is read and parsed from disk on first use. One map owns
 * the loaded tables and the shortcuts only point into it, so whatever empties the map must also
 * clear them. The parser shares none of this state, and the generation counter is read without the
 * lock.
 */
#include "platform/foundation/Localization.h"

#include <atomic>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/base/Mutex.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/DeviceGeneration.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Text.h"

namespace platform {

namespace {

// A single-use cursor over text it does not own, which must outlive it. Each helper leaves pos_
// just past what it consumed or, on failure, where reading stopped, and fail turns that position
// into a line number.
class Parser {
public:
    explicit Parser(std::string_view t) : t_(t) {}

    // All or nothing: the first error discards the entries read so far. A repeated key keeps its
    // last value, and a text with only spaces and comments gives an empty table.
    std::optional<std::map<std::string, std::string>> parse(std::string* error) {
        std::map<std::string, std::string> out;
        // Skips a UTF-8 byte order mark, which would otherwise stand where the first quote is
        // expected.
        if (t_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
        while (true) {
            if (!skipSpace()) return fail(error, "unterminated comment");
            // The text may end only here, between two entries; ending later is an error.
            if (pos_ >= t_.size()) break;
            std::string key, value;
            if (!quoted(key)) return fail(error, "expected a quoted key");
            if (!skipSpace()) return fail(error, "unterminated comment");
            if (pos_ < t_.size() && t_[pos_] == ';') {  // "key"; means the key is its own value
                ++pos_;
                out[key] = key;
                continue;
            }
            if (pos_ >= t_.size() || t_[pos_] != '=') return fail(error, "expected '='");
            ++pos_;
            if (!skipSpace()) return fail(error, "unterminated comment");
            if (!quoted(value)) return fail(error, "expected a quoted value");
            if (!skipSpace()) return fail(error, "unterminated comment");
            if (pos_ >= t_.size() || t_[pos_] != ';') return fail(error, "expected ';'");
            ++pos_;
            out[key] = value;
        }
        return out;
    }

private:
    std::optional<std::map<std::string, std::string>> fail(std::string* error, const char* what) {
        if (error) {
            size_t line = 1;
            for (size_t i = 0; i < pos_ && i < t_.size(); ++i)
                if (t_[i] == '\n') ++line;
            *error = "line " + std::to_string(line) + ": " + what;
        }
        return std::nullopt;
    }

    // False means a block comment that is not closed, with pos_ left at its start. Reaching the
    // end of the text is still true, so callers test pos_ before reading a character.
    bool skipSpace() {
        while (pos_ < t_.size()) {
            char c = t_[pos_];
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
                ++pos_;
            } else if (t_.substr(pos_, 2) == "/*") {
                size_t end = t_.find("*/", pos_ + 2);
                if (end == std::string_view::npos) return false;
                pos_ = end + 2;
            } else if (t_.substr(pos_, 2) == "//") {
                size_t end = t_.find('\n', pos_);
                pos_ = end == std::string_view::npos ? t_.size() : end + 1;
            } else {
                break;
            }
        }
        return true;
    }

    // Reads one quoted string and appends its unescaped text to out. Raw line breaks are allowed
    // inside; a text that ends before the closing quote gives false.
    bool quoted(std::string& out) {
        if (pos_ >= t_.size() || t_[pos_] != '"') return false;
        ++pos_;
        while (pos_ < t_.size()) {
            char c = t_[pos_++];
            if (c == '"') return true;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (pos_ >= t_.size()) return false;
            char e = t_[pos_++];
            switch (e) {
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case 'r': out += '\r'; break;
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '\'': out += '\''; break;
            case 'U':
            case 'u': {
                // Makes sure four characters remain, so the loop below can read without checking
                // again.
                if (pos_ + 4 > t_.size()) return false;
                char32_t cp = 0;
                for (int k = 0; k < 4; ++k) {
                    char h = t_[pos_++];
                    int v = (h >= '0' && h <= '9')   ? h - '0'
                            : (h >= 'a' && h <= 'f') ? h - 'a' + 10
                            : (h >= 'A' && h <= 'F') ? h - 'A' + 10
                                                     : -1;
                    if (v < 0) return false;
                    // Each digit shifts the earlier ones up by four bits: 00e9 goes 0, 0, 14, then
                    // 14 * 16 + 9 = 233.
                    cp = cp * 16 + static_cast<char32_t>(v);
                }
                out += text::fromCodePoint(cp);
                break;
            }
            // An unknown escape loses its backslash and keeps the character, so \q reads as q.
            default: out += e; break;
            }
        }
        return false;
    }

    std::string_view t_;
    size_t pos_ = 0;
};

// The folder alone decides; a language counts as present even when it lacks the table asked for
// later.
bool hasLanguage(const std::string& resources, const std::string& lang) {
    return Files::isDirectory(Files::join(resources, lang + ".lproj"));
}

// Shortens each preference fully before trying the next one. With "fr-CA" then "de" preferred and
// folders for fr and de, the answer is "fr".
std::string pickLanguage(const std::string& resources, const std::vector<std::string>& preferred) {
    for (const auto& pref : preferred) {
        if (hasLanguage(resources, pref)) return pref;
        // "zh-Hans-CN" -> "zh-Hans" -> "zh"; "en_US" -> "en".
        std::string l = pref;
        for (size_t cut; (cut = l.find_last_of("-_")) != std::string::npos;) {
            // Cuts the separator off as well, so the string shrinks on each pass and the loop ends
            // when none is left.
            l = l.substr(0, cut);
            if (hasLanguage(resources, l)) return l;
        }
    }
    for (const char* fallback : {"en", "Base"})
        if (hasLanguage(resources, fallback)) return fallback;
    // An empty language makes loadTable skip the disk, and look-ups then give the fallback value
    // or the key.
    return "";
}

using TableEntries = std::map<std::string, std::string>;

// The loaded tables, and the language chosen with the tables it has used so far, for the
// device settings in force when they were found: a text asked for costs a look-up in its
// table until a setting changes or the tables are reloaded.
struct LocalizationState {
    // Also held while a table is read and parsed, so other threads wait for that load instead of
    // repeating it.
    Mutex mutex;
    // (resources folder, language, table) -> table; a missing file is kept as empty.
    std::map<std::string, std::unique_ptr<const TableEntries>> tables GUARDED_BY(mutex);
    bool chosen GUARDED_BY(mutex) = false;
    uint64_t settings GUARDED_BY(mutex) = 0;  // the device settings' generation of the choice
    std::string resources GUARDED_BY(mutex);
    std::string language GUARDED_BY(mutex);
    const TableEntries* localizable GUARDED_BY(mutex) = nullptr;  // the default table, once found
    // Keyed by table name alone, which is enough only while the language stays the same; hence the
    // clearing at each new choice.
    std::map<std::string, const TableEntries*, std::less<>> others GUARDED_BY(mutex);
};

// Never destroyed: a static's destructor may still ask for a text while the process exits.
LocalizationState& localizationState() {
    static LocalizationState* instance = new LocalizationState;
    return *instance;
}

// The language, chosen again when a device setting has changed since it was chosen.
void chooseLanguage(LocalizationState& st) REQUIRES(st.mutex) {
    // Read before the settings: a choice made under older settings is not kept for newer ones.
    const uint64_t settings = deviceSettingsGeneration();
    if (st.chosen && st.settings == settings) return;
    st.resources = Files::resourcesDirectory();
    st.language = pickLanguage(st.resources, Device::preferredLanguages());
    st.settings = settings;
    st.chosen = true;
    // The shortcuts may point to tables of the previous language. The tables themselves stay
    // loaded, so switching back to that language needs no second read.
    st.localizable = nullptr;
    st.others.clear();
}

// The reference stays good until reload empties the map, so callers must finish with it before
// they release the lock.
const TableEntries& loadTable(LocalizationState& st, const std::string& table) REQUIRES(st.mutex) {
    // The separator keeps the parts from running together: without it, "en" with "Gb" and "enG"
    // with "b" would share a key.
    const std::string cacheKey = st.resources + '\n' + st.language + '\n' + table;
    auto it = st.tables.find(cacheKey);
    if (it != st.tables.end()) return *it->second;
    auto entries = std::make_unique<TableEntries>();
    if (!st.language.empty()) {
        std::string path = Files::join(st.resources, st.language + ".lproj/" + table + ".strings");
        if (auto text = Files::readTextFile(path)) {
            // A malformed file leaves the table empty, and that empty table is cached too, so the
            // message appears once per load and not at each look-up.
            std::string error;
            if (auto parsed = Localization::parseStringsTable(*text, &error))
                *entries = std::move(*parsed);
            else
                std::fprintf(stderr, "localisation: %s: %s\n", path.c_str(), error.c_str());
        }
    }
    return *st.tables.emplace(cacheKey, std::move(entries)).first->second;
}

// The chosen language's table of that name.
const TableEntries& tableFor(LocalizationState& st, const std::string& table) REQUIRES(st.mutex) {
    // Has to come first, since it may clear the shortcuts consulted below.
    chooseLanguage(st);
    if (table.empty() || table == "Localizable") {
        if (!st.localizable) st.localizable = &loadTable(st, "Localizable");
        return *st.localizable;
    }
    auto it = st.others.find(table);
    if (it == st.others.end()) it = st.others.emplace(table, &loadTable(st, table)).first;
    return *it->second;
}
}  // namespace

std::optional<std::map<std::string, std::string>> Localization::parseStringsTable(std::string_view text,
                                                                                  std::string* error) {
    return Parser(text).parse(error);
}

std::string Localization::currentLanguage() {
    LocalizationState& st = localizationState();
    MutexLock lock(st.mutex);
    chooseLanguage(st);
    return st.language;
}

std::string Localization::localizedString(const std::string& key, const std::string& value, const std::string& table) {
    LocalizationState& st = localizationState();
    // Held until the text has been copied into the result; a reload on another thread could
    // otherwise free the table in between.
    MutexLock lock(st.mutex);
    const TableEntries& entries = tableFor(st, table);
    auto it = entries.find(key);
    // An entry whose text is empty counts as found and is returned as it is, without falling back.
    if (it != entries.end()) return it->second;
    return value.empty() ? key : value;
}

namespace {
// Atomic and outside the locked state, so generation() can be polled without waiting for a table
// to load.
std::atomic<uint64_t> gReloads{0};
}  // namespace

uint64_t Localization::generation() {
    // Both only grow, so their sum moves whenever either does.
    return gReloads.load(std::memory_order_acquire) + deviceSettingsGeneration();
}

void Localization::reload() {
    LocalizationState& st = localizationState();
    MutexLock lock(st.mutex);
    // Raised while the lock is held: a thread that sees the new number and asks for a text waits
    // until the old tables are gone, so it cannot pair an old text with the new number.
    gReloads.fetch_add(1, std::memory_order_acq_rel);
    // Forces a new choice even if no device setting changed, since the resources folder may now be
    // a different one.
    st.chosen = false;
    st.localizable = nullptr;
    st.others.clear();
    st.tables.clear();
}

}  // namespace platform
