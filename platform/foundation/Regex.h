#pragma once
// Regular expressions through PCRE2's POSIX interface (Perl syntax: \d, look-aheads,
// back-references), UTF-8 aware. Never glibc's <regex.h>, which compiles these
// patterns as POSIX and silently never matches them.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Regex {
public:
    enum Option { None = 0, CaseInsensitive = 1, Multiline = 2, DotMatchesNewline = 4 };

    explicit Regex(const std::string& pattern, int options = None);
    ~Regex();
    Regex(Regex&&) noexcept;
    Regex& operator=(Regex&&) noexcept;
    Regex(const Regex&) = delete;
    Regex& operator=(const Regex&) = delete;

    // False when the pattern did not compile; such a regex matches nothing.
    bool isValid() const;
    const std::string& error() const { return error_; }

    // Byte offsets into the searched text; a group that took no part is nothing.
    struct Group {
        size_t begin = 0;
        size_t end = 0;
    };
    struct Match {
        std::vector<std::optional<Group>> groups;  // [0] is the whole match
        std::string text(std::string_view subject, size_t group = 0) const;
    };

    // Whether the pattern matches anywhere in the text.
    bool matches(std::string_view text) const;
    std::optional<Match> firstMatch(std::string_view text, size_t from = 0) const;
    std::vector<Match> allMatches(std::string_view text) const;

    // The text with every regular-expression metacharacter (\ ^ $ . | ? * + ( ) [ ] { } #)
    // escaped by a backslash, to match it literally; other characters stay as they are.
    static std::string escape(std::string_view literal);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string error_;
};

}  // namespace platform
