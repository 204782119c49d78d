#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "tallis/number/RulePattern.h"

namespace tallis {
namespace {

TEST(RulePatternTest, UnderstandsDigitClassLookAheadAndBackReference) {
    RulePattern p;
    p.setPattern(R"(^(?!555)[2-9](\d)\1\d*)", -1, -1, -1);
    ASSERT_TRUE(p.isCompiled());
    EXPECT_TRUE(p.matches("8001234"));  // repeated digit: back-reference holds
    EXPECT_TRUE(p.matches("2221234"));
    EXPECT_FALSE(p.matches("5551234"));  // look-ahead refuses 555
    EXPECT_FALSE(p.matches("4151234"));  // back-reference fails
    EXPECT_FALSE(p.matches("1001234"));
}

TEST(RulePatternTest, SearchIsUnanchoredUnlessThePatternAnchorsItself) {
    RulePattern p;
    p.setPattern("^112|999$", -1, -1, -1);
    EXPECT_TRUE(p.matches("11234"));
    EXPECT_TRUE(p.matches("123999"));
    EXPECT_FALSE(p.matches("21129"));
    p.setPattern(R"(\+(43)((780)\d+))", 1, -1, 2);
    EXPECT_TRUE(p.matches("00+437801234"));
}

TEST(RulePatternTest, EmptyTextMatchesNothingAndClearsTheGroups) {
    RulePattern p;
    EXPECT_EQ(-1, p.countryCodeGroup());
    EXPECT_FALSE(p.matches(""));
    EXPECT_FALSE(p.matches("123"));
    p.setPattern("", 1, 2, 3);
    EXPECT_EQ(-1, p.countryCodeGroup());
    EXPECT_EQ(-1, p.areaCodeGroup());
    EXPECT_EQ(-1, p.numberGroup());
    EXPECT_TRUE(p.isCompiled());
    EXPECT_FALSE(p.matches(""));
    EXPECT_FALSE(p.extract("", PART_NUMBER).has_value());
}

// A subject is turned away before the expression runs when it is too short or,
// for an anchored pattern, begins with the wrong character; the answers must be
// those of the expression itself.
TEST(RulePatternTest, QuickRejectionsGiveTheExpressionsOwnAnswers) {
    struct Case {
        const char* pattern;
        const char* number;
        bool matches;
    };
    const Case cases[] = {
        {R"(^\+(86)(\d+))", "+8613912345678", true},
        {R"(^\+(86)(\d+))", "8613912345678", false},
        {R"(^\+(86)(\d+))", "+86", false},  // shorter than any match
        {R"(^\+(86)(\d+))", "+861", true},
        {R"(\+(86)(\d+))", "00+8612", true},  // not anchored: found further on
        {R"(^(?:\+|00)86)", "0086", true},    // no single first character
        {R"((?m)^\+1)", "x\n+1", true},       // multi-line: ^ after a newline too
        {R"(^(?i)ab)", "AB1", true},          // caseless letters are never turned away
        {R"(^1|^2)", "2", true},
        {R"(^(12|179\d\d|10193))", "17951", true},
        {R"(^(12|179\d\d|10193))", "1795", false},
        // The text every match begins with, when the pattern fixes one.
        {R"(^\+(86)(800\d+))", "+868001234", true},
        {R"(^\+(86)(800\d+))", "+867001234", false},
        {R"(^\+(86)?(800))", "+800", true},  // an optional group fixes nothing after "+"
        {R"(^\+(86|87)1)", "+871", true},
        {R"(^\+1(?=2))", "+12", true},  // assertions are left to the expression
        {R"(^\+1\b)", "+1", true},
        {R"(^\+(1)\1)", "+11", true},  // so are back-references
        {R"(^\+86(1(?:3[0-9]|5[0-35-9]))\d+)", "+861391", true},
        {R"(^\+86(1(?:3[0-9]|5[0-35-9]))\d+)", "+861541", false},
        // The two characters after that text, when the pattern limits them.
        {R"(^\+86(1(?:3[0-9]|5[0-35-9]))\d+)", "+8675512345678", false},
        {R"(^\+86(1(?:3[0-9]|5[0-35-9]))\d+)", "+8610123", false},
        {R"(^\+86(1(?:3[0-9]|5[0-35-9]))\d+)", "+861", false},
        {R"(^([48]00|95|1010\d*))", "95588", true},
        {R"(^([48]00|95|1010\d*))", "1010", true},
        {R"(^([48]00|95|1010\d*))", "13912345678", false},
        {R"(^([48]00|95|1010\d*))", "4100", false},
        {R"(^(1|2)$)", "1", true},
        {R"(^(1|2)$)", "1\n", true},  // $ before a final newline
        {R"(^(1|2)$)", "12", false},
        {R"(^\d\d$)", "12\n", true},
        {R"(^(?:\+|00)86)", "+8", false},
    };
    for (const Case& c : cases) {
        RulePattern p;
        p.setPattern(c.pattern, -1, -1, 1);
        ASSERT_TRUE(p.isCompiled()) << c.pattern;
        EXPECT_EQ(c.matches, p.matches(c.number)) << c.pattern << " on " << c.number;
        EXPECT_EQ(c.matches, p.extract(c.number, PART_NUMBER).has_value()) << c.pattern << " on " << c.number;
    }
}

TEST(RulePatternTest, TextThatDoesNotCompileNeverMatches) {
    RulePattern p;
    p.setPattern(R"(^\+(86(\d+)", 1, -1, 2);
    EXPECT_FALSE(p.isCompiled());
    EXPECT_FALSE(p.matches("+8613912345678"));
    EXPECT_FALSE(p.extract("+8613912345678", PART_NUMBER).has_value());
    // Setting a good text afterwards compiles again.
    p.setPattern(R"(^\+(86)(\d+))", 1, -1, 2);
    EXPECT_EQ("13912345678", p.extract("+8613912345678", PART_NUMBER));
}

TEST(RulePatternTest, ExtractConcatenatesSelectedGroupsInFixedOrder) {
    RulePattern p;
    p.setPattern(R"(^\+(86)(10|2\d)(\d+))", 1, 2, 3);
    const std::string n = "+861012345678";
    EXPECT_EQ("86", p.extract(n, PART_COUNTRY_CODE));
    EXPECT_EQ("10", p.extract(n, PART_AREA_CODE));
    EXPECT_EQ("12345678", p.extract(n, PART_NUMBER));
    EXPECT_EQ("1012345678", p.extract(n, PART_AREA_CODE | PART_NUMBER));
    EXPECT_EQ("861012345678", p.extract(n, PART_COUNTRY_CODE | PART_AREA_CODE | PART_NUMBER));
    EXPECT_EQ("", p.extract(n, 0));
    EXPECT_FALSE(p.extract("+8512345", PART_NUMBER).has_value());
}

TEST(RulePatternTest, GroupsSetToNoneOrNotTakingPartAddNothing) {
    RulePattern p;
    p.setPattern(R"(^\+(351)(30\d+))", 1, -1, 2);
    auto parts = p.extract("+351301234567", PART_AREA_CODE);
    ASSERT_TRUE(parts.has_value());
    EXPECT_EQ("", *parts);
    // Group 3 exists only in the first alternative.
    p.setPattern(R"(^(a(\d)|b)(x)?)", -1, 2, 3);
    EXPECT_EQ("", p.extract("b", PART_AREA_CODE | PART_NUMBER));
    EXPECT_EQ("5x", p.extract("a5x", PART_AREA_CODE | PART_NUMBER));
}

TEST(RulePatternTest, MatchesWholeInputIncludingEmbeddedNul) {
    RulePattern p;
    p.setPattern(R"(^\d+$)", -1, -1, -1);
    EXPECT_TRUE(p.matches("123"));
    EXPECT_FALSE(
        p.matches(std::string("12\0"
                              "3",
                              4)));
}

TEST(RulePatternTest, OnePatternServesSeveralThreadsAtOnce) {
    RulePattern p;
    p.setPattern(R"(^\+(86)(10|2\d|[3-8][1-9]\d)(\d+))", 1, 2, 3);
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 2000; ++i) {
                const bool beijing = (i + t) % 2 == 0;
                const std::string n = beijing ? "+861012345678" : "+8675512345678";
                auto area = p.extract(n, PART_AREA_CODE);
                if (!area || *area != (beijing ? "10" : "755")) ++wrong;
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(0, wrong.load());
}

}  // namespace
}  // namespace tallis
