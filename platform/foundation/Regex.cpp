#include "platform/foundation/Regex.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

namespace platform {

// The compiled pattern is shared and read-only; every match makes its own match data,
// so one Regex may be used from several threads at once (PCRE2's POSIX layer keeps a
// single match-data block inside regex_t, which concurrent matches would share).
struct Regex::Impl {
    pcre2_code* code = nullptr;
    uint32_t captures = 0;
    ~Impl() {
        if (code) pcre2_code_free(code);
    }
};

Regex::Regex(const std::string& pattern, int options) : impl_(std::make_unique<Impl>()) {
    uint32_t flags = PCRE2_UTF;
    if (options & CaseInsensitive) flags |= PCRE2_CASELESS;
    if (options & Multiline) flags |= PCRE2_MULTILINE;
    if (options & DotMatchesNewline) flags |= PCRE2_DOTALL;
    int rc = 0;
    PCRE2_SIZE at = 0;
    impl_->code =
        pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.c_str()), PCRE2_ZERO_TERMINATED, flags, &rc, &at, nullptr);
    if (impl_->code) {
        pcre2_pattern_info(impl_->code, PCRE2_INFO_CAPTURECOUNT, &impl_->captures);
    } else {
        PCRE2_UCHAR buf[256];
        pcre2_get_error_message(rc, buf, sizeof buf);
        error_ = reinterpret_cast<const char*>(buf);
    }
}

Regex::~Regex() = default;
Regex::Regex(Regex&&) noexcept = default;
Regex& Regex::operator=(Regex&&) noexcept = default;

bool Regex::isValid() const { return impl_ && impl_->code; }

std::string Regex::Match::text(std::string_view subject, size_t group) const {
    if (group >= groups.size() || !groups[group]) return "";
    const auto& g = *groups[group];
    if (g.end > subject.size() || g.begin > g.end) return "";
    return std::string(subject.substr(g.begin, g.end - g.begin));
}

bool Regex::matches(std::string_view text) const { return firstMatch(text).has_value(); }

std::optional<Regex::Match> Regex::firstMatch(std::string_view text, size_t from) const {
    if (!isValid() || from > text.size()) return std::nullopt;
    std::unique_ptr<pcre2_match_data, decltype(&pcre2_match_data_free)> data(
        pcre2_match_data_create_from_pattern(impl_->code, nullptr), &pcre2_match_data_free);
    if (!data) return std::nullopt;
    // The subject is the text from `from` on (it may hold NUL bytes); a line start at
    // `from` counts only at the text's beginning.
    static const char kEmpty = 0;
    const char* subject = text.data() ? text.data() + from : &kEmpty;
    const uint32_t flags = from > 0 ? PCRE2_NOTBOL : 0;
    const int rc = pcre2_match(impl_->code, reinterpret_cast<PCRE2_SPTR>(subject), text.size() - from, 0, flags,
                               data.get(), nullptr);
    if (rc < 0) return std::nullopt;
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data.get());
    const size_t pairs = pcre2_get_ovector_count(data.get());
    Match out;
    out.groups.resize(impl_->captures + 1);
    for (size_t i = 0; i < out.groups.size() && i < pairs; ++i) {
        const PCRE2_SIZE b = ovector[2 * i], e = ovector[2 * i + 1];
        if (b == PCRE2_UNSET || e == PCRE2_UNSET || e < b) continue;
        out.groups[i] = Group{b + from, e + from};
    }
    return out;
}

std::vector<Regex::Match> Regex::allMatches(std::string_view text) const {
    std::vector<Match> out;
    size_t from = 0;
    while (from <= text.size()) {
        auto m = firstMatch(text, from);
        if (!m || !m->groups[0]) break;
        size_t end = m->groups[0]->end;
        size_t next = end > m->groups[0]->begin ? end : end + 1;
        out.push_back(std::move(*m));
        // Step over a whole UTF-8 sequence after an empty match.
        while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80) ++next;
        from = next;
    }
    return out;
}

std::string Regex::escape(std::string_view literal) {
    static const std::string_view meta = "\\^$.|?*+()[]{}#";
    std::string out;
    for (char c : literal) {
        if (meta.find(c) != std::string_view::npos) out += '\\';
        out += c;
    }
    return out;
}

}  // namespace platform
