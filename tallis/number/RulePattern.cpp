#include "tallis/number/RulePattern.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/base/Mutex.h"

namespace tallis {

namespace {

// Group spans of one match: one match-data block per thread, large enough for
// every rule's groups; a pattern with more groups takes one of its own per match.
constexpr uint32_t kThreadGroups = 32;

// The thread's block is reached through a plain thread-local pointer (no guard
// or wrapper call on each match); its owner, made on the thread's first match,
// frees it when the thread ends.
thread_local pcre2_match_data* tMatchData = nullptr;

struct MatchDataOwner {
    pcre2_match_data* data = pcre2_match_data_create(kThreadGroups + 1, nullptr);
    ~MatchDataOwner() {
        tMatchData = nullptr;
        pcre2_match_data_free(data);
    }
};

pcre2_match_data* threadMatchData() {
    if (tMatchData) return tMatchData;
    thread_local MatchDataOwner owner;
    tMatchData = owner.data;
    return tMatchData;
}

}  // namespace

// The compiled code is read-only once made: threads match it at once, each with
// its own match data. Compiled as the POSIX wrapper compiles a pattern given no
// flags (no options), and translated to machine code where the library can; the
// machine code gives the same matches as the interpreter.
struct RulePattern::Compiled {
    pcre2_code* code = nullptr;
    uint32_t groups = 0;
    bool jit = false;
    // What every match needs, read from the compiled code: a subject shorter than
    // minLength never matches; an anchored pattern with a fixed first character
    // (not a letter, so case never matters) matches only subjects beginning with it.
    uint32_t minLength = 0;
    int firstChar = -1;
    // The unset pattern ("^$") matches a lone newline only ($ also matches before a final one).
    bool unset = false;
    // For an anchored pattern without assertions: the text every match begins
    // with ("+86800" for "^\+(86)(800\d+)"), found on the first match by asking the
    // library which next characters can still lead to a match, one character at a
    // time, while exactly one can; then the characters that can follow it, and for
    // each such digit the characters that can follow that. A subject the library
    // turns away as a partial match can begin no match, however it goes on.
    bool prefixable = false;
    std::atomic<bool> prefixFound{false};
    platform::Mutex prefixMutex;
    // Written once under the lock before prefixFound is set.
    std::string prefix;
    uint64_t next[4] = {};       // after the prefix
    uint64_t afterDigit[10][4];  // after the prefix and that digit
    ~Compiled() { pcre2_code_free(code); }

    static bool has(const uint64_t* set, unsigned char c) { return (set[c >> 6] >> (c & 63)) & 1; }

    // The characters that may follow `known` in a subject that can still match.
    void followers(const std::string& known, pcre2_match_data* data, uint64_t* set) const {
        std::string next = known + '\0';
        for (int c = 0; c < 256; ++c) {
            next.back() = static_cast<char>(c);
            const int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(next.data()), next.size(), 0,
                                       PCRE2_PARTIAL_HARD, data, nullptr);
            if (rc != PCRE2_ERROR_NOMATCH) set[c >> 6] |= uint64_t(1) << (c & 63);
        }
    }

    void findPrefix() {
        pcre2_match_data* data = pcre2_match_data_create_from_pattern(code, nullptr);
        // Without match data nothing is turned away.
        for (auto& set : afterDigit) std::fill(set, set + 4, ~uint64_t(0));
        std::fill(next, next + 4, ~uint64_t(0));
        if (!data) return;
        std::string known;
        constexpr size_t kLongest = 8;
        while (known.size() < kLongest) {
            const auto subject = [](const std::string& t) { return reinterpret_cast<PCRE2_SPTR>(t.data()); };
            // A match that can end here needs no further character.
            if (pcre2_match(code, subject(known), known.size(), 0, 0, data, nullptr) >= 0) break;
            int only = -1;
            bool several = false;
            std::string next = known + '\0';
            for (int c = 0; c < 256 && !several; ++c) {
                next.back() = static_cast<char>(c);
                const int rc = pcre2_match(code, subject(next), next.size(), 0, PCRE2_PARTIAL_HARD, data, nullptr);
                if (rc == PCRE2_ERROR_NOMATCH) continue;
                if (rc < 0 && rc != PCRE2_ERROR_PARTIAL)
                    several = true;  // any other answer: stop here
                else if (only >= 0)
                    several = true;
                else
                    only = c;
            }
            if (several || only < 0) break;
            known.push_back(static_cast<char>(only));
        }
        std::fill(next, next + 4, 0);
        followers(known, data, next);
        for (int d = 0; d < 10; ++d) {
            if (!has(next, static_cast<unsigned char>('0' + d))) continue;
            std::fill(afterDigit[d], afterDigit[d] + 4, 0);
            followers(known + static_cast<char>('0' + d), data, afterDigit[d]);
        }
        pcre2_match_data_free(data);
        prefix = std::move(known);
    }
    void findPrefixOnce() {
        platform::MutexLock lock(prefixMutex);
        if (!prefixFound.load(std::memory_order_relaxed)) {
            findPrefix();
            prefixFound.store(true, std::memory_order_release);
        }
    }
    // Whether the number begins in a way no match can.
    bool turnedAway(const std::string& number) {
        if (!prefixFound.load(std::memory_order_acquire)) [[unlikely]]
            findPrefixOnce();
        if (!hasPrefix(number, prefix)) return true;
        const size_t at = prefix.size();
        if (number.size() <= at) return false;
        const auto first = static_cast<unsigned char>(number[at]);
        if (!has(next, first)) return true;
        const unsigned digit = first - '0';
        return digit < 10 && number.size() > at + 1 &&
               !has(afterDigit[digit], static_cast<unsigned char>(number[at + 1]));
    }

    bool compile(const std::string& text) {
        int error = 0;
        PCRE2_SIZE offset = 0;
        code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(text.c_str()), PCRE2_ZERO_TERMINATED, 0, &error, &offset,
                             nullptr);
        if (!code) return false;
        jit = pcre2_jit_compile(code, PCRE2_JIT_COMPLETE) == 0;  // without it, the interpreter runs
        pcre2_pattern_info(code, PCRE2_INFO_CAPTURECOUNT, &groups);
        pcre2_pattern_info(code, PCRE2_INFO_MINLENGTH, &minLength);
        uint32_t options = 0, firstType = 0, first = 0;
        pcre2_pattern_info(code, PCRE2_INFO_ALLOPTIONS, &options);
        pcre2_pattern_info(code, PCRE2_INFO_FIRSTCODETYPE, &firstType);
        if (firstType == 1) pcre2_pattern_info(code, PCRE2_INFO_FIRSTCODEUNIT, &first);
        const bool letter = (first | 0x20) >= 'a' && (first | 0x20) <= 'z';
        if ((options & PCRE2_ANCHORED) && firstType == 1 && first < 0x80 && !letter) firstChar = int(first);
        // Assertions and other special groups ("(?=", "(?!", "(?<", "(?i)") are left to the expression.
        bool special = false;
        for (size_t at = text.find("(?"); at != std::string::npos && !special; at = text.find("(?", at + 2))
            special = at + 2 >= text.size() || text[at + 2] != ':';
        // So are escapes other than classes and quoted punctuation (\b, \z, back-references).
        for (size_t at = text.find('\\'); at != std::string::npos && !special; at = text.find('\\', at + 2)) {
            const char e = at + 1 < text.size() ? text[at + 1] : '\0';
            const bool alnum = (e >= '0' && e <= '9') || ((e | 0x20) >= 'a' && (e | 0x20) <= 'z');
            special = alnum && std::string_view("dDsSwW").find(e) == std::string_view::npos;
        }
        prefixable = (options & PCRE2_ANCHORED) && !special;
        return true;
    }
    bool cannotMatch(const std::string& number) {
        if (unset) return number != "\n";
        if (number.size() < minLength) return true;
        if (firstChar >= 0 && static_cast<unsigned char>(number[0]) != firstChar) return true;
        return prefixable && turnedAway(number);
    }
    static bool hasPrefix(const std::string& text, const std::string& prefix) {
        if (text.size() < prefix.size()) return false;
        for (size_t i = 0; i < prefix.size(); ++i)
            if (text[i] != prefix[i]) return false;
        return true;
    }
    // Runs the expression over the whole number (embedded NULs included); on a
    // match, hands `use` the span pairs (whole match, then each group; unset:
    // PCRE2_UNSET).
    template <typename Use>
    bool run(const std::string& number, Use&& use) const {
        std::unique_ptr<pcre2_match_data, void (*)(pcre2_match_data*)> own(nullptr, pcre2_match_data_free);
        pcre2_match_data* data;
        if (groups <= kThreadGroups) [[likely]] {
            data = threadMatchData();
        } else {
            own.reset(pcre2_match_data_create(groups + 1, nullptr));
            data = own.get();
        }
        if (!data) return false;
        const auto subject = reinterpret_cast<PCRE2_SPTR>(number.data());
        // The machine code's own entry skips the interpreter's checks, which a
        // pattern compiled without options never needs.
        const int rc = jit ? pcre2_jit_match(code, subject, number.size(), 0, 0, data, nullptr)
                           : pcre2_match(code, subject, number.size(), 0, 0, data, nullptr);
        if (rc < 0) return false;
        use(pcre2_get_ovector_pointer(data));
        return true;
    }
};

RulePattern::RulePattern() { setPattern(std::string(), -1, -1, -1); }

RulePattern::~RulePattern() = default;

void RulePattern::setPattern(const std::string& text, int countryCodeGroup, int areaCodeGroup, int numberGroup) {
    text_ = text;
    compiled_.reset();
    if (text.empty()) {
        countryCodeGroup_ = areaCodeGroup_ = numberGroup_ = -1;
    } else {
        countryCodeGroup_ = countryCodeGroup;
        areaCodeGroup_ = areaCodeGroup;
        numberGroup_ = numberGroup;
    }
    auto compiled = std::make_unique<Compiled>();
    compiled->unset = text.empty();
    if (!compiled->compile(text.empty() ? std::string("^$") : text)) return;
    compiled_ = std::move(compiled);
}

bool RulePattern::isCompiled() const { return compiled_ != nullptr; }

namespace {

// Group numbers past the pattern's own groups add nothing.
void appendGroup(std::string& out, const std::string& number, const PCRE2_SIZE* spans, uint32_t groups, int group) {
    if (group < 0 || static_cast<uint32_t>(group) > groups) return;
    const PCRE2_SIZE begin = spans[2 * group], end = spans[2 * group + 1];
    if (begin == PCRE2_UNSET || end == PCRE2_UNSET || end < begin) return;
    out.append(number, begin, end - begin);
}

// The first character of a group in the match; -1 when it adds nothing.
int groupLead(const std::string& number, const PCRE2_SIZE* spans, uint32_t groups, int group) {
    if (group < 0 || static_cast<uint32_t>(group) > groups) return -1;
    const PCRE2_SIZE begin = spans[2 * group], end = spans[2 * group + 1];
    if (begin == PCRE2_UNSET || end == PCRE2_UNSET || end <= begin) return -1;
    return static_cast<unsigned char>(number[begin]);
}

}  // namespace

bool RulePattern::matches(const std::string& number) const {
    if (number.empty() || !compiled_ || compiled_->cannotMatch(number)) return false;
    return compiled_->run(number, [](const PCRE2_SIZE*) {});
}

std::optional<std::string> RulePattern::extract(const std::string& number, int partMask) const {
    if (number.empty() || !compiled_ || compiled_->cannotMatch(number)) return std::nullopt;
    std::string parts;
    const uint32_t groups = compiled_->groups;
    if (!compiled_->run(number, [&](const PCRE2_SIZE* spans) {
            if (partMask & PART_COUNTRY_CODE) appendGroup(parts, number, spans, groups, countryCodeGroup_);
            if (partMask & PART_AREA_CODE) appendGroup(parts, number, spans, groups, areaCodeGroup_);
            if (partMask & PART_NUMBER) appendGroup(parts, number, spans, groups, numberGroup_);
        }))
        return std::nullopt;
    return parts;
}

int RulePattern::extractLead(const std::string& number, int partMask) const {
    if (number.empty() || !compiled_ || compiled_->cannotMatch(number)) return -2;
    int lead = -1;
    const uint32_t groups = compiled_->groups;
    if (!compiled_->run(number, [&](const PCRE2_SIZE* spans) {
            if (lead < 0 && (partMask & PART_COUNTRY_CODE)) lead = groupLead(number, spans, groups, countryCodeGroup_);
            if (lead < 0 && (partMask & PART_AREA_CODE)) lead = groupLead(number, spans, groups, areaCodeGroup_);
            if (lead < 0 && (partMask & PART_NUMBER)) lead = groupLead(number, spans, groups, numberGroup_);
        }))
        return -2;
    return lead;
}

}  // namespace tallis
