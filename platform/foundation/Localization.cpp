#include "platform/foundation/Localization.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <vector>

#include "platform/base/Mutex.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/DeviceGeneration.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Text.h"

namespace platform {

namespace {
Mutex g_localizationMutex;
// (resources folder, language, table) -> table; a missing file is cached as empty.
std::map<std::string, std::map<std::string, std::string>> g_tables GUARDED_BY(g_localizationMutex);
Mutex g_languageMutex;
std::string g_languageKey GUARDED_BY(g_languageMutex);
std::string g_language GUARDED_BY(g_languageMutex);

class Parser {
public:
    explicit Parser(std::string_view t) : t_(t) {}

    std::optional<std::map<std::string, std::string>> parse(std::string* error) {
        std::map<std::string, std::string> out;
        if (t_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
        while (true) {
            if (!skipSpace()) return fail(error, "unterminated comment");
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
                if (pos_ + 4 > t_.size()) return false;
                char32_t cp = 0;
                for (int k = 0; k < 4; ++k) {
                    char h = t_[pos_++];
                    int v = (h >= '0' && h <= '9')   ? h - '0'
                            : (h >= 'a' && h <= 'f') ? h - 'a' + 10
                            : (h >= 'A' && h <= 'F') ? h - 'A' + 10
                                                     : -1;
                    if (v < 0) return false;
                    cp = cp * 16 + static_cast<char32_t>(v);
                }
                out += text::fromCodePoint(cp);
                break;
            }
            default: out += e; break;
            }
        }
        return false;
    }

    std::string_view t_;
    size_t pos_ = 0;
};

bool hasLanguage(const std::string& resources, const std::string& lang) {
    return Files::isDirectory(Files::join(resources, lang + ".lproj"));
}

std::string pickLanguageUncached(const std::string& resources, const std::vector<std::string>& preferred) {
    for (const auto& pref : preferred) {
        if (hasLanguage(resources, pref)) return pref;
        // "zh-Hans-CN" -> "zh-Hans" -> "zh"; "en_US" -> "en".
        std::string l = pref;
        for (size_t cut; (cut = l.find_last_of("-_")) != std::string::npos;) {
            l = l.substr(0, cut);
            if (hasLanguage(resources, l)) return l;
        }
    }
    for (const char* fallback : {"en", "Base"})
        if (hasLanguage(resources, fallback)) return fallback;
    return "";
}

// The choice is remembered for the package folder and preference list it was made for.
std::string pickLanguage(const std::string& resources) {
    std::vector<std::string> preferred = Device::preferredLanguages();
    std::string key = resources;
    for (const auto& p : preferred) key += '\n' + p;
    {
        MutexLock lock(g_languageMutex);
        if (key == g_languageKey) return g_language;
    }
    std::string language = pickLanguageUncached(resources, preferred);
    MutexLock lock(g_languageMutex);
    g_languageKey = key;
    g_language = language;
    return language;
}

const std::map<std::string, std::string>& tableFor(const std::string& resources, const std::string& lang,
                                                   const std::string& table) REQUIRES(g_localizationMutex) {
    std::string cacheKey = resources + '\n' + lang + '\n' + table;
    auto it = g_tables.find(cacheKey);
    if (it != g_tables.end()) return it->second;
    std::map<std::string, std::string> entries;
    if (!lang.empty()) {
        std::string path = Files::join(resources, lang + ".lproj/" + table + ".strings");
        if (auto text = Files::readTextFile(path)) {
            std::string error;
            if (auto parsed = Localization::parseStringsTable(*text, &error))
                entries = std::move(*parsed);
            else
                std::fprintf(stderr, "localisation: %s: %s\n", path.c_str(), error.c_str());
        }
    }
    return g_tables.emplace(cacheKey, std::move(entries)).first->second;
}
}  // namespace

std::optional<std::map<std::string, std::string>> Localization::parseStringsTable(std::string_view text,
                                                                                  std::string* error) {
    return Parser(text).parse(error);
}

std::string Localization::currentLanguage() { return pickLanguage(Files::resourcesDirectory()); }

namespace {
// Moves on every reload.
std::atomic<uint64_t> g_reloads{0};

// A thread's last answers, for the device settings and reloads they were found under:
// a text asked for again (a screen's labels, a list's rows) costs a comparison.
struct RememberedText {
    uint64_t settings = 0;
    uint64_t reloads = 0;
    bool set = false;
    bool found = false;
    std::string table;
    std::string key;
    std::string text;
};
constexpr size_t kRemembered = 8;
// Set when the thread's remembered answers are destroyed (at its exit, before the program's
// statics): a text asked for after that, by a static's destructor, is looked up plainly.
thread_local bool g_rememberedGone = false;
struct RememberedTexts {
    RememberedText items[kRemembered];
    size_t next = 0;
    ~RememberedTexts() { g_rememberedGone = true; }
};

std::string lookUp(const std::string& key, const std::string& value, const std::string& table, RememberedText* keep,
                   uint64_t settings, uint64_t reloads);
}  // namespace

std::string Localization::localizedString(const std::string& key, const std::string& value, const std::string& table) {
    // Read before the answer is found: an answer found under older values is not kept for newer ones.
    const uint64_t settings = deviceSettingsGeneration();
    const uint64_t reloads = g_reloads.load(std::memory_order_acquire);
    if (g_rememberedGone) return lookUp(key, value, table, nullptr, settings, reloads);
    thread_local RememberedTexts remembered;
    for (const RememberedText& r : remembered.items) {
        if (r.set && r.settings == settings && r.reloads == reloads && r.key == key && r.table == table) {
            if (r.found) return r.text;
            return value.empty() ? key : value;
        }
    }
    RememberedText& r = remembered.items[remembered.next];
    remembered.next = (remembered.next + 1) % kRemembered;
    return lookUp(key, value, table, &r, settings, reloads);
}

namespace {
std::string lookUp(const std::string& key, const std::string& value, const std::string& table, RememberedText* keep,
                   uint64_t settings, uint64_t reloads) {
    if (keep) keep->set = false;
    std::string resources = Files::resourcesDirectory();
    std::string lang = pickLanguage(resources);
    MutexLock lock(g_localizationMutex);
    const auto& entries = tableFor(resources, lang, table.empty() ? "Localizable" : table);
    auto it = entries.find(key);
    const bool found = it != entries.end();
    if (keep) {
        keep->settings = settings;
        keep->reloads = reloads;
        keep->table = table;
        keep->key = key;
        keep->found = found;
        keep->text = found ? it->second : std::string();
        keep->set = true;
    }
    if (found) return it->second;
    return value.empty() ? key : value;
}
}  // namespace

void Localization::reload() {
    {
        MutexLock lock(g_languageMutex);
        g_languageKey.clear();
    }
    MutexLock lock(g_localizationMutex);
    g_tables.clear();
    // After the clear: an answer remembered under the new value was found in the new tables.
    g_reloads.fetch_add(1, std::memory_order_acq_rel);
}

}  // namespace platform
