#pragma once
// One compiled regular expression of a numbering-plan rule, with the roles of its
// capture groups (calling code, area code, rest of the number).
//
// Patterns use PCRE syntax (\d, look-aheads, back-references) through PCRE2,
// compiled as its POSIX interface compiles them (no options), once, when set,
// and to machine code where the library can; a text that does not compile
// leaves a pattern that matches nothing. Matching is safe from several threads
// at once, without a lock (each thread has its own match data).
#include <memory>
#include <optional>
#include <string>

namespace tallis {

// Part mask of RulePattern::extract.
constexpr int PART_NUMBER = 1;
constexpr int PART_AREA_CODE = 2;
constexpr int PART_COUNTRY_CODE = 4;

class RulePattern {
public:
    RulePattern();
    ~RulePattern();
    RulePattern(const RulePattern&) = delete;
    RulePattern& operator=(const RulePattern&) = delete;

    // Stores the text and compiles it. An empty text compiles "^$" and sets all
    // three groups to -1. Not to be called while other threads match.
    void setPattern(const std::string& text, int countryCodeGroup, int areaCodeGroup, int numberGroup);

    // Whether the expression is found in the number (unanchored search). False
    // for an empty number and for a pattern that failed to compile.
    bool matches(const std::string& number) const;

    // On a match: the spans of the selected groups (country code, then area code,
    // then number), concatenated; a group of -1 or one that took no part in the
    // match adds nothing. No match, an empty number or no compiled expression:
    // nullopt.
    [[nodiscard]] std::optional<std::string> extract(const std::string& number, int partMask) const;

    // The first character extract would give, without building its text: -2 when
    // it gives nullopt, -1 when it gives an empty text.
    int extractLead(const std::string& number, int partMask) const;

    const std::string& text() const { return text_; }
    bool isCompiled() const;
    int countryCodeGroup() const { return countryCodeGroup_; }
    int areaCodeGroup() const { return areaCodeGroup_; }
    int numberGroup() const { return numberGroup_; }

private:
    struct Compiled;
    std::string text_;
    int countryCodeGroup_ = -1;
    int areaCodeGroup_ = -1;
    int numberGroup_ = -1;
    std::unique_ptr<Compiled> compiled_;
};

}  // namespace tallis
