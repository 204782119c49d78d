/*
 * Checks text helpers through fixed input and output pairs, without a fixture or shared state. The
 * cases cover conversion between UTF-8 and UTF-16, digests, handling of absent text, colours,
 * searching past a separator, query patterns and URL encoding. Many pin down an edge: absent
 * against empty text, bytes that are not valid UTF-8, an embedded NUL, or a character outside
 * ASCII. Generated query patterns are also run through the regex engine, since a pattern can look
 * right and still not compile.
 */
#include <gtest/gtest.h>

#include "app/foundation/BasicUtil.h"
#include "app/foundation/NativeTextConversions.h"
#include "app/foundation/ObjectBasicUtil.h"
#include "app/foundation/StringAdditions.h"
#include "platform/foundation/Regex.h"

using platform::Value;
using platform::text::Range;
namespace M = MatchSubstringIgnoreCharacter;

TEST(NativeTextConversions, RoundTripsAndNil) {
    EXPECT_EQ(convertU16StringToNSString(u"张三"), "张三");
    EXPECT_EQ(convertU16StringToNSString(u""), "");
    EXPECT_EQ(convertNSStringToU16String(std::nullopt), u"");
    // The emoji lies outside the basic plane, so the UTF-16 result has three units: one for "a"
    // and a surrogate pair.
    EXPECT_EQ(convertNSStringToU16String("a😀"), u"a😀");
    EXPECT_EQ(convertCStringToNSString(nullptr), "");
    EXPECT_EQ(convertCStringToNSString("中"), "中");
    // These bytes can never occur in UTF-8, and the result is nullopt. A null pointer, by
    // contrast, converts to an empty string, so callers can tell bad bytes from no text.
    EXPECT_EQ(convertCStringToNSString("\xff\xfe"), std::nullopt);
    EXPECT_EQ(convertNSStringToStdString(std::nullopt), "");
}

TEST(StringMD5, DigestsAreOfTheUtf8Bytes) {
    EXPECT_EQ(StringMD5::MD5Hash("中文"), "a7bac2239fcdcb3a067903d8077c4a07");
    // The explicit length of 3 keeps the NUL inside the string. Built from the bare literal, it
    // would end after "x".
    for (const std::string& s : std::vector<std::string>{"", "a", "中文字符", std::string("x\0y", 3),
                                                         "long text, several blocks long, several blocks long..."}) {
        std::string b = StringMD5::md5_base64(s);
        // An MD5 digest has 16 bytes: five groups of three give 20 characters, and the byte left
        // over gives two more plus "==", 24 in all.
        EXPECT_EQ(b.size(), 24u) << s;
        EXPECT_EQ(b.substr(22), "==") << s;
        EXPECT_EQ(b.find_first_of("+/"), std::string::npos);
    }
    EXPECT_EQ(StringMD5::md5_base64(std::string("x\0y", 3)), StringMD5::md5_base64("x"));  // up to the first NUL
    EXPECT_EQ(StringMD5::md5_base64(""), "1B2M2Y8AsgTpgAmY7PhCfg==");
}

TEST(StringAdditions, NilEmptyHexUuidColour) {
    EXPECT_EQ(ZVHandleNil::nilToEmpty(std::nullopt), "");
    EXPECT_EQ(ZVHandleNil::nilToEmptyTrimmed(std::string(" \n a b \t")), "a b");
    std::string out;
    ZVHandleEmpty::appendIfNonEmptyString(out, std::nullopt);
    ZVHandleEmpty::appendIfNonEmptyString(out, "");
    // This variant puts the line break after its text, so "name" followed by "x" gives "name\nx".
    // The absent and empty values before it must add nothing.
    ZVHandleEmpty::appendWithReturnIfNonEmptyString(out, "name");
    ZVHandleEmpty::appendIfNonEmptyString(out, "x");
    EXPECT_EQ(out, "name\nx");
    EXPECT_EQ(ZVHex::hexRepresentation("Ab"), "41 62");
    // The digits are those of the UTF-16 unit U+4E2D. The UTF-8 bytes would have given e4 b8 ad.
    EXPECT_EQ(ZVHex::hexRepresentation("中"), "4e2d");
    EXPECT_EQ(ZVHex::hexRepresentation(""), "");
    EXPECT_EQ(StringUUID::stringWithNewUUID().size(), 36u);
    // The bytes run alpha, red, green, blue, while the components run red, green, blue, alpha.
    // Here 0x80 becomes 128/255 in the last place and 0xFF becomes 1 in the first.
    EXPECT_EQ(StringColor::color("0x80FF0000"), (StringColor::Components{1, 0, 0, 128 / 255.0}));
    // The same layout is accepted as decimal text: 0xFF00FF00 is passed as "4278255360".
    EXPECT_EQ(StringColor::color(std::to_string(0xFF00FF00u)), (StringColor::Components{0, 1, 0, 1}));
    EXPECT_EQ(StringColor::color("bogus"), StringColor::Components{});
}

TEST(MatchSubstringIgnoreCharacter, ExamplesOfTheRangeSearch) {
    // Ranges are start and length in the original text, and ignored characters that follow the
    // match count towards the length. "1380013" covers the eight characters of "138 0013" plus the
    // next space, hence 9. Ignored characters in the needle are dropped too, so "13 8" searches
    // for "138", and a needle made up of them alone is not found.
    struct Case {
        std::string text, needle;
        char16_t ignored;
        Range expected;
    } cases[] = {
        {"138 0013 8000", "1380013", u' ', {0, 9}},
        {"138 0013 8000", "13 8", u' ', {0, 4}},
        {"a-b-c", "bc", u'-', {2, 3}},
        {"a-b-c", "-", u'-', platform::text::kNotFoundRange},
        {"a-b-c", "x", u'-', platform::text::kNotFoundRange},
        {"中 文", "中文", u' ', {0, 3}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(M::rangeOfStringIgnoreCharacter(c.text, c.needle, c.ignored), c.expected)
            << c.text << "/" << c.needle;
    EXPECT_EQ(M::rangeOfStringIgnoreUTF8Character("1-2", "12", '-'), (Range{0, 3}));
    // A high byte widens to U+FF80...U+FFFF.
    EXPECT_EQ(M::rangeOfStringIgnoreUTF8Character("1\uFFA02", "12", static_cast<char>(0xA0)), (Range{0, 3}));
}

TEST(MatchSubstringIgnoreCharacter, QueryPatterns) {
    EXPECT_EQ(M::formatQueryContent("+", " "), "\\+");
    // With several characters, an optional separator goes before, between and after them. The
    // single "+" above gets none.
    EXPECT_EQ(M::formatQueryContent("1+2", " "), " ?1 ?\\+ ?2 ?");
    EXPECT_EQ(M::formatQueryContent("a b", " "), " ?a ?b ?");
    // Every metacharacter is escaped, so that typed text always gives a valid pattern.
    for (std::string q : {"(", "a[b", "1.2", "\\", "a?"}) {
        platform::Regex r(M::formatQueryContent(q, "-"));
        EXPECT_TRUE(r.isValid()) << q;
        // Validity alone is not enough: an escaped query must still match the literal text it came
        // from.
        EXPECT_TRUE(r.matches(q)) << q;
    }
    EXPECT_TRUE(platform::Regex(M::formatQueryContent("138", "-")).matches("1-3-8"));
    EXPECT_TRUE(platform::Regex(M::formatQueryContent("12", ".")).matches("1.2"));
    // The separator needs escaping as well. An unescaped "." would accept the "x" here.
    EXPECT_FALSE(platform::Regex(M::formatQueryContent("12", ".")).matches("1x2"));
}

TEST(BasicUtil, EqualityAndUrlEncoding) {
    EXPECT_TRUE(BasicUtil::objectEqualTo(Value(1), Value(1.0)));
    EXPECT_FALSE(BasicUtil::objectEqualTo(Value("1"), Value(1)));
    // Null and empty text are different values, although the nil helpers above turn one into the
    // other.
    EXPECT_FALSE(BasicUtil::objectEqualTo(Value(), Value("")));
    EXPECT_TRUE(BasicUtil::objectEqualTo(Value(), Value()));
    EXPECT_TRUE(BasicUtil::objectEqualTo(Value(Value::Array{1}), Value(Value::Array{1.0})));
    EXPECT_EQ(BasicUtil::urlEncode("a b&c"), "a%20b%26c");
    EXPECT_EQ(BasicUtil::urlEncode(std::nullopt), "");
    // Escaping works on UTF-8 bytes, so U+FFFC at the end becomes three escapes, EF BF BC.
    EXPECT_EQ(BasicUtil::urlEncode("=,!$&'()*+;@?\n\"<>#\t :/\uFFFC"),
              "%3D%2C%21%24%26%27%28%29%2A%2B%3B%40%3F%0A%22%3C%3E%23%09%20%3A%2F%EF%BF%BC");
    int x = 0, y = 0;
    EXPECT_EQ(ObjectBasicUtil::hashValue(&x), ObjectBasicUtil::hashValue(&x));
    // Both integers hold 0, so differing hashes show that the address is hashed and not the
    // content.
    EXPECT_NE(ObjectBasicUtil::hashValue(&x), ObjectBasicUtil::hashValue(&y));
}
