#include "tallis/number/RulePattern.h"

#include <pcre2posix.h>

#include <vector>

#include "platform/base/Mutex.h"

namespace tallis {

struct RulePattern::Compiled {
    // The POSIX wrapper stores its match data inside regex_t, so one pattern
    // must not run two matches at once.
    platform::Mutex matchMutex;
    regex_t regex GUARDED_BY(matchMutex){};
    ~Compiled() { pcre2_regfree(&regex); }

    bool compile(const char* text) {
        platform::MutexLock lock(matchMutex);
        return pcre2_regcomp(&regex, text, 0) == 0;
    }
    // Runs the expression over the whole number (embedded NULs included); fills one
    // span per group plus the whole match.
    bool run(const std::string& number, std::vector<regmatch_t>& spans) {
        platform::MutexLock lock(matchMutex);
        spans.assign(regex.re_nsub + 1, regmatch_t{-1, -1});
        spans[0].rm_so = 0;
        spans[0].rm_eo = static_cast<regoff_t>(number.size());
        return pcre2_regexec(&regex, number.c_str(), spans.size(), spans.data(), REG_STARTEND) == 0;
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
    if (!compiled->compile(text.empty() ? "^$" : text.c_str())) return;
    compiled_ = std::move(compiled);
}

bool RulePattern::isCompiled() const { return compiled_ != nullptr; }

namespace {

void appendGroup(std::string& out, const std::string& number, const std::vector<regmatch_t>& spans, int group) {
    if (group < 0 || static_cast<size_t>(group) >= spans.size()) return;
    const regmatch_t& span = spans[static_cast<size_t>(group)];
    if (span.rm_so < 0 || span.rm_eo < span.rm_so) return;
    out.append(number, static_cast<size_t>(span.rm_so), static_cast<size_t>(span.rm_eo - span.rm_so));
}

}  // namespace

bool RulePattern::matches(const std::string& number) const {
    if (number.empty() || !compiled_) return false;
    std::vector<regmatch_t> spans;
    return compiled_->run(number, spans);
}

std::optional<std::string> RulePattern::extract(const std::string& number, int partMask) const {
    if (number.empty() || !compiled_) return std::nullopt;
    std::vector<regmatch_t> spans;
    if (!compiled_->run(number, spans)) return std::nullopt;
    std::string parts;
    if (partMask & PART_COUNTRY_CODE) appendGroup(parts, number, spans, countryCodeGroup_);
    if (partMask & PART_AREA_CODE) appendGroup(parts, number, spans, areaCodeGroup_);
    if (partMask & PART_NUMBER) appendGroup(parts, number, spans, numberGroup_);
    return parts;
}

}  // namespace tallis
