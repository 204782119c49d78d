#include <gtest/gtest.h>

#include "platform/foundation/Regex.h"

using platform::Regex;

TEST(Regex, PerlSyntaxWorks) {
    // A look-ahead, \d and a back-reference: POSIX regex.h would compile this and never match.
    Regex us("^(?!555)[2-9](\\d)\\1\\d*");
    ASSERT_TRUE(us.isValid()) << us.error();
    EXPECT_TRUE(us.matches("2334567"));
    EXPECT_FALSE(us.matches("5554567"));
    EXPECT_FALSE(us.matches("2344567"));
}

TEST(Regex, GroupsOffsetsAndUtf8) {
    Regex r("(中)(x)?(\\d+)");
    std::string s = "ab中123";
    auto m = r.firstMatch(s);
    ASSERT_TRUE(m);
    EXPECT_EQ("中123", m->text(s));
    EXPECT_EQ(2u, m->groups[0]->begin);
    EXPECT_FALSE(m->groups[2]);
    EXPECT_EQ("123", m->text(s, 3));
    EXPECT_EQ(3u, Regex("\\d").allMatches("a1b22").size());
    EXPECT_EQ(2u, Regex("x*").allMatches("中").size());  // empty matches step over whole characters
}

TEST(Regex, OptionsAndBadPatterns) {
    EXPECT_TRUE(Regex("abc", Regex::CaseInsensitive).matches("xABC"));
    EXPECT_FALSE(Regex("abc").matches("ABC"));
    Regex bad("(unclosed");
    EXPECT_FALSE(bad.isValid());
    EXPECT_FALSE(bad.error().empty());
    EXPECT_FALSE(bad.matches("(unclosed"));
    EXPECT_FALSE(Regex("a").matches("\xff"));  // not UTF-8: no match, no crash
}

TEST(Regex, EscapeMatchesLiterally) {
    std::string lit = "1+(2)*[3].?\\";
    EXPECT_TRUE(Regex("^" + Regex::escape(lit) + "$").matches(lit));
}
