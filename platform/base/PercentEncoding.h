#pragma once
// Percent-encoding of bytes for URLs and URIs: every byte outside a set of kept bytes is
// written as "%XX" (upper-case hex). Each user names the set it keeps; the sets below are
// the ones the application's URLs use. Header-only, so that calder shares it without a
// dependency.
#include <array>
#include <string>
#include <string_view>

namespace platform {

class ByteSet {
public:
    constexpr ByteSet() = default;
    // A-Z, a-z, 0-9.
    static constexpr ByteSet alphanumerics() {
        ByteSet s;
        for (int c = '0'; c <= '9'; ++c) s.bits_[c] = true;
        for (int c = 'A'; c <= 'Z'; ++c) s.bits_[c] = true;
        for (int c = 'a'; c <= 'z'; ++c) s.bits_[c] = true;
        return s;
    }
    // The unreserved characters of a URL: letters, digits and - . _ ~.
    static constexpr ByteSet unreserved() { return alphanumerics().with("-._~"); }
    // Printable ASCII, space excluded (0x21...0x7E).
    static constexpr ByteSet printableAscii() {
        ByteSet s;
        for (int c = 0x21; c < 0x7f; ++c) s.bits_[c] = true;
        return s;
    }
    // Every byte.
    static constexpr ByteSet allBytes() {
        ByteSet s;
        for (auto& b : s.bits_) b = true;
        return s;
    }
    constexpr ByteSet with(std::string_view bytes) const {
        ByteSet s = *this;
        for (unsigned char c : bytes) s.bits_[c] = true;
        return s;
    }
    constexpr ByteSet without(std::string_view bytes) const {
        ByteSet s = *this;
        for (unsigned char c : bytes) s.bits_[c] = false;
        return s;
    }
    constexpr bool contains(unsigned char c) const { return bits_[c]; }

private:
    std::array<bool, 256> bits_{};
};

// The kept sets of the application's URLs.
namespace percent {
// A query value or a path part: the unreserved characters.
inline constexpr ByteSet kUnreserved = ByteSet::unreserved();
// The service requests' own query form: letters and digits only.
inline constexpr ByteSet kAlphanumerics = ByteSet::alphanumerics();
// A whole address: the unreserved and the reserved characters (use with keepEscapes).
inline constexpr ByteSet kAddress = ByteSet::unreserved().with(":/?#[]@!$&'()*+,;=");
// A dial link's number: printable ASCII but for what may never stand in a URL.
inline constexpr ByteSet kDialString = ByteSet::printableAscii().without(" \"%<>[\\]^`{|}#");
// A file path in a "file:" URI: all but what would end the path or start an escape.
inline constexpr ByteSet kFileUriPath = ByteSet::allBytes().without("%?#");
}  // namespace percent

// `text` with every byte outside `kept` percent-encoded. With `keepEscapes`, a '%' that
// already starts a well-formed escape ("%" and two hex digits) stays as it is.
inline std::string percentEncode(std::string_view text, const ByteSet& kept, bool keepEscapes = false) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    auto isHexDigit = [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); };
    std::string out;
    out.reserve(text.size() * 3);
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const bool escape =
            keepEscapes && c == '%' && i + 2 < text.size() && isHexDigit(text[i + 1]) && isHexDigit(text[i + 2]);
        if (kept.contains(c) || escape) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

}  // namespace platform
