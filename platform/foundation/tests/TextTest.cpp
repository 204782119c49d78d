/*
 * Exercises the text helpers, whose offsets and lengths count UTF-16 units although the strings
 * are held as UTF-8. The tests share no fixture or state and compare results with literals written
 * out here. Malformed input is a recurring subject: depending on the helper it is replaced, kept
 * as it stands or answered with no value.
 */
#include <gtest/gtest.h>

#include "platform/foundation/Text.h"

namespace t = platform::text;

TEST(Text, Utf16LengthsSubstringsAndRanges) {
    std::string s = "a中😀b";  // 1 + 1 + 2 + 1 units
    EXPECT_EQ(5u, t::utf16Length(s));
    // The arguments are start and length in units: three units from 1 take the one of 中 and the
    // two of the emoji.
    EXPECT_EQ("中😀", t::substring(s, 1, 3));
    // A length past the end is cut to what is left, and a start past the end, as in the next line,
    // gives an empty string.
    EXPECT_EQ("b", t::substring(s, 4, 10));
    EXPECT_EQ("", t::substring(s, 9, 1));
    EXPECT_EQ((t::Range{4, 1}), t::rangeOf(s, "b"));
    EXPECT_EQ(t::kNotFoundRange, t::rangeOf(s, "x"));
    // An empty needle counts as not found, unlike std::string::find, which would give 0.
    EXPECT_EQ(t::kNotFoundRange, t::rangeOf(s, ""));
    EXPECT_EQ(t::firstCodePoint("中文"), U'中');
    EXPECT_EQ(s, t::fromUtf16(t::toUtf16(s)));
    EXPECT_EQ(t::fromUtf16(u"\xD800x"), "\xEF\xBF\xBDx");  // a lone surrogate becomes U+FFFD
    // Every width of UTF-8, and lone surrogates wherever they stand.
    const std::pair<std::u16string, std::string> utf16[] = {
        {u"", ""},
        {u"Zoë Łukasz 中文 😀", "Zo\xC3\xAB \xC5\x81ukasz \xE4\xB8\xAD\xE6\x96\x87 \xF0\x9F\x98\x80"},
        {u"\xDC00\xD800", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {u"a\xD83D", "a\xEF\xBF\xBD"},
        {u"\x7F\x80\x7FF\x800\xFFFF", "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF"},
    };
    for (const auto& [from, to] : utf16) EXPECT_EQ(t::fromUtf16(from), to);
    // A lead byte that lacks its continuation byte.
    EXPECT_FALSE(t::isValidUtf8("\xC3"));
    EXPECT_FALSE(t::isValidUtf8("\xED\xA0\x80"));  // an encoded surrogate
    EXPECT_TRUE(t::isValidUtf8(s));
}

TEST(Text, PrefixesNeverSplitASurrogatePair) {
    const std::string s = "a中😀b";  // the emoji takes units 2 and 3
    struct Case {
        size_t units;
        const char* prefix;
    };
    // A limit of 3 would cut between the emoji's two halves, so the prefix falls back to 2 units.
    // A limit of 9 is past the end and gives the whole text.
    for (const Case c : {Case{0, ""}, Case{2, "a中"}, Case{3, "a中"}, Case{4, "a中😀"}, Case{9, "a中😀b"}})
        EXPECT_EQ(c.prefix, t::prefixWholeCodePoints(s, c.units)) << c.units;
}

TEST(Text, TrimSplitReplace) {
    EXPECT_EQ(t::trim(" \t\n 中 文\u3000\r\n"), "中 文");
    EXPECT_EQ(t::trim("   "), "");
    // The end is found walking backward: white space of every width, broken sequences kept.
    const struct {
        std::string text, trimmed;
    } cases[] = {{"\u00A0a\u00A0", "a"},
                 {"\u2028\u3000北京\u3000\u2028", "北京"},
                 {"a\xE3\x80", "a\xE3\x80"},  // a cut ideographic space is no white space
                 {"\x80 ", "\x80"},           // a lone continuation byte
                 {"\u3000", ""},
                 {"", ""},
                 {"x \u00A0 y", "x \u00A0 y"}};
    for (const auto& c : cases) {
        EXPECT_EQ(t::trim(c.text), c.trimmed) << c.text;
        // The copying and the in-place form have to agree on every case.
        std::string inPlace = c.text;
        t::trimInPlace(inPlace);
        EXPECT_EQ(inPlace, c.trimmed) << c.text;
    }
    EXPECT_EQ(t::split("a,,b", ","), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(t::replaceAll("a/b/c", "/", "_"), "a_b_c");
}

TEST(Text, NumericComparison) {
    // Runs of digits compare as numbers: 10 is above 9, although the character 1 sorts before 9.
    EXPECT_LT(t::compareNumeric("7.9", "7.10"), 0);
    EXPECT_LT(t::compareNumeric("6.1.3", "7.0"), 0);
    EXPECT_GT(t::compareNumeric("7.0.4", "7.0"), 0);
    EXPECT_EQ(t::compareNumeric("7.00", "7.0"), 0);
    EXPECT_EQ(t::compareNumeric("8.4", "8.4"), 0);
}

TEST(Text, PercentEncoding) {
    EXPECT_EQ(t::percentEncode("a b&c/中"), "a%20b%26c%2F%E4%B8%AD");
    // The second argument names characters that stay unescaped.
    EXPECT_EQ(t::percentEncode("a/b", "/"), "a/b");
    EXPECT_EQ("a b中", *t::percentDecode("a%20b%E4%B8%AD"));
    // A cut escape, digits that aren't hexadecimal and a byte that can't occur in UTF-8 each give
    // no value instead of partial text.
    EXPECT_FALSE(t::percentDecode("%2"));
    EXPECT_FALSE(t::percentDecode("%zz"));
    EXPECT_FALSE(t::percentDecode("%FF"));
}

TEST(Text, Base64AndMd5) {
    struct Case {
        std::string plain, encoded;
    } cases[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"}};
    for (const auto& c : cases) {
        EXPECT_EQ(t::base64Encode(c.plain), c.encoded);
        auto back = t::base64Decode(c.encoded);
        ASSERT_TRUE(back);
        EXPECT_EQ(c.plain, std::string(back->begin(), back->end()));
    }
    // Refused in turn: a character after the padding, a length that is no multiple of four, and a
    // character outside the alphabet.
    EXPECT_FALSE(t::base64Decode("Zg=x"));
    EXPECT_FALSE(t::base64Decode("Z"));
    EXPECT_FALSE(t::base64Decode("Z!=="));
    EXPECT_EQ(t::md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(t::md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
}

TEST(Text, NewUUIDForm) {
    std::string u = t::newUUID();
    ASSERT_EQ(36u, u.size());
    // Hyphens at these places give groups of 8, 4, 4, 4 and 12 digits.
    for (size_t i : {8, 13, 18, 23}) EXPECT_EQ('-', u[i]);
    for (char c : u) EXPECT_TRUE(c == '-' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')) << u;
    EXPECT_NE(u, t::newUUID());
}
