/*
 * Checks the pattern syntax, group positions, options and error handling of Regex, and its use
 * from several threads. Matching works on UTF-8 text with offsets counted in bytes. A bad pattern
 * does not throw: the object reports itself invalid and then matches nothing.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/Regex.h"

using platform::Regex;

TEST(Regex, PerlSyntaxWorks) {
    // A look-ahead, \d and a back-reference: POSIX regex.h would compile this and never match.
    Regex us("^(?!555)[2-9](\\d)\\1\\d*");
    ASSERT_TRUE(us.isValid()) << us.error();
    // Here 2 fits [2-9], the first 3 is captured and the second repeats it. In "2344567" the
    // captured 3 is followed by 4, so the back-reference fails.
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
    // An optional group that took no part is empty but keeps its number, so the digits remain
    // group 3.
    EXPECT_FALSE(m->groups[2]);
    EXPECT_EQ("123", m->text(s, 3));
    EXPECT_EQ(3u, Regex("\\d").allMatches("a1b22").size());
    EXPECT_EQ(2u, Regex("x*").allMatches("中").size());  // empty matches step over whole characters
}

TEST(Regex, OptionsAndBadPatterns) {
    // The match may start anywhere: "abc" is found after the x, so whole-string checks need
    // anchors.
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
    // The anchors make the escaped pattern account for the entire text, including its final
    // backslash.
    EXPECT_TRUE(Regex("^" + Regex::escape(lit) + "$").matches(lit));
}

// One compiled pattern shared by several threads: each match has its own groups.
TEST(Regex, OneSharedPatternServesSeveralThreadsAtOnce) {
    static const Regex shared("^(\\d+)-(\\d+)$");
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, &wrong] {
            for (int i = 0; i < 2000; ++i) {
                // Thread 0 uses "1", thread 1 "22", up to "4444", so a group leaking from another
                // thread's match would differ in both length and digit.
                const std::string left(static_cast<size_t>(1 + t), static_cast<char>('1' + t));
                const std::string subject = left + "-" + std::to_string(i);
                auto m = shared.firstMatch(subject);
                if (!m || m->text(subject, 1) != left || m->text(subject, 2) != std::to_string(i)) ++wrong;
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(0, wrong.load());
}
