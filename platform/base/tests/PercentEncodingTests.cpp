/*
 * Tests percentEncode in two ways: each predefined byte set is run over all 256 byte values, and
 * then the option that keeps existing escapes is compared with the default. The helpers build the
 * full input and pick the unencoded bytes back out of the output.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/base/PercentEncoding.h"

using platform::percentEncode;
namespace percent = platform::percent;

namespace {

// Every byte once, 0x00 to 0xFF.
std::string allBytes() {
    std::string s;
    // The counter is an int because an unsigned char would wrap at 255 and never end the loop.
    for (int c = 0; c < 256; ++c) s += static_cast<char>(c);
    return s;
}

// The bytes of `text` that came through unencoded, in order.
std::string keptOf(const std::string& encoded) {
    std::string kept;
    for (size_t i = 0; i < encoded.size(); ++i) {
        if (encoded[i] == '%') {
            // Skips the two hex digits. This relies on "%" never being kept as itself, which holds
            // for the sets tested here.
            i += 2;
        } else {
            kept += encoded[i];
        }
    }
    return kept;
}

}  // namespace

// Each user's set, over every byte: which bytes stay, and that every other byte is
// written as upper-case "%XX".
TEST(PercentEncoding, EachSetKeepsExactlyItsBytes) {
    const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    const std::string lower = "abcdefghijklmnopqrstuvwxyz";
    const std::string digits = "0123456789";
    struct Case {
        const char* user;
        platform::ByteSet set;
        // The input ascends and keptOf preserves order, so a list in another order would fail even
        // with the right bytes.
        std::string kept;  // in byte order
    };
    // 0x00 to 0x20, thus the space too.
    std::string controls;
    for (int c = 0; c < 0x21; ++c) controls += static_cast<char>(c);
    std::string high;
    for (int c = 0x7f; c < 256; ++c) high += static_cast<char>(c);
    const Case cases[] = {
        {"query value", percent::kUnreserved, "-." + digits + letters + "_" + lower + "~"},
        {"service query", percent::kAlphanumerics, digits + letters + lower},
        {"address", percent::kAddress, "!#$&'()*+,-./" + digits + ":;=?@" + letters + "[]_" + lower + "~"},
        {"dial link", percent::kDialString, "!$&'()*+,-./" + digits + ":;=?@" + letters + "_" + lower + "~"},
        {"file URI", percent::kFileUriPath,
         controls + "!\"$&'()*+,-./" + digits + ":;<=>@" + letters + "[\\]^_`" + lower + "{|}~" + high},
    };
    const std::string input = allBytes();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user);
        const std::string out = percentEncode(input, c.set);
        EXPECT_EQ(c.kept, keptOf(out));
        // A kept byte takes one character and an encoded one three: 62 alphanumerics give 62 + 3 *
        // 194 = 644.
        EXPECT_EQ(c.kept.size() + 3 * (256 - c.kept.size()), out.size());
    }
    // The length is passed because the text starts with a zero byte; the Chinese character counts
    // for three of the ten bytes.
    EXPECT_EQ("%00%0A%20%25%7F%80%E4%B8%AD%FF",
              percentEncode(std::string("\0\n %\x7f\x80中\xff", 10), percent::kUnreserved));
}

TEST(PercentEncoding, KeepsWellFormedEscapesOnlyWhenAsked) {
    struct Case {
        const char* text;
        std::string withEscapes;
        std::string without;
    };
    // An escape is kept only with two hex digits after the "%", in the letter case it came in.
    const Case cases[] = {
        {"a%20b", "a%20b", "a%2520b"},
        {"%e4%B8", "%e4%B8", "%25e4%25B8"},
        {"100%", "100%25", "100%25"},  // nothing after it
        {"%4", "%254", "%254"},        // one digit
        {"%4g", "%254g", "%254g"},     // not hex
        {"a b?c=%41", "a%20b?c=%41", "a%20b?c=%2541"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.withEscapes, percentEncode(c.text, percent::kAddress, true));
        // By default the "%" itself is encoded, so "%20" turns into "%2520".
        EXPECT_EQ(c.without, percentEncode(c.text, percent::kAddress));
    }
}
