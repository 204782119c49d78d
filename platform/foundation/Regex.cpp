#include "platform/foundation/Regex.h"

#include <pcre2posix.h>

namespace platform {

struct Regex::Impl {
    regex_t re{};
    bool compiled = false;
    ~Impl() {
        if (compiled) regfree(&re);
    }
};

Regex::Regex(const std::string& pattern, int options) : impl_(std::make_unique<Impl>()) {
    int flags = REG_UTF;
    if (options & CaseInsensitive) flags |= REG_ICASE;
    if (options & Multiline) flags |= REG_NEWLINE;
    if (options & DotMatchesNewline) flags |= REG_DOTALL;
    int rc = regcomp(&impl_->re, pattern.c_str(), flags);
    if (rc == 0) {
        impl_->compiled = true;
    } else {
        char buf[256];
        regerror(rc, &impl_->re, buf, sizeof buf);
        error_ = buf;
    }
}

Regex::~Regex() = default;
Regex::Regex(Regex&&) noexcept = default;
Regex& Regex::operator=(Regex&&) noexcept = default;

bool Regex::isValid() const { return impl_ && impl_->compiled; }

std::string Regex::Match::text(std::string_view subject, size_t group) const {
    if (group >= groups.size() || !groups[group]) return "";
    const auto& g = *groups[group];
    if (g.end > subject.size() || g.begin > g.end) return "";
    return std::string(subject.substr(g.begin, g.end - g.begin));
}

bool Regex::matches(std::string_view text) const { return firstMatch(text).has_value(); }

std::optional<Regex::Match> Regex::firstMatch(std::string_view text, size_t from) const {
    if (!isValid() || from > text.size()) return std::nullopt;
    // REG_STARTEND: the subject is [so, eo) of the buffer, so it may hold NUL bytes.
    size_t groups = impl_->re.re_nsub + 1;
    std::vector<regmatch_t> m(groups);
    m[0].rm_so = static_cast<regoff_t>(from);
    m[0].rm_eo = static_cast<regoff_t>(text.size());
    int flags = REG_STARTEND | (from > 0 ? REG_NOTBOL : 0);
    if (regexec(&impl_->re, text.data() ? text.data() : "", groups, m.data(), flags) != 0) return std::nullopt;
    Match out;
    out.groups.resize(groups);
    for (size_t i = 0; i < groups; ++i) {
        if (m[i].rm_so < 0 || m[i].rm_eo < m[i].rm_so) continue;
        out.groups[i] = Group{static_cast<size_t>(m[i].rm_so), static_cast<size_t>(m[i].rm_eo)};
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
