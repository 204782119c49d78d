#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/foundation/Device.h"
#include "platform/foundation/Text.h"

namespace text = platform::text;

namespace {

class TextCompareTest : public ::testing::Test {
protected:
    void TearDown() override { platform::Device::resetToDefaults(); }
};

TEST_F(TextCompareTest, PlainComparisonOrdersByUtf16Units) {
    struct Case {
        const char* a;
        const char* b;
        int expected;
    };
    const Case cases[] = {
        {"", "", 0},
        {"", "a", -1},
        {"B", "a", -1},               // upper case before lower case
        {"abc", "ab", 1},             // a longer text after its prefix
        {"\uFF5A", "\U0001F600", 1},  // U+FF5A is above the lead surrogate D83D
        {"张", "张", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(c.expected, text::compareUtf16(c.a, c.b)) << c.a << " vs " << c.b;
}

TEST_F(TextCompareTest, LocalizedComparisonFollowsTheDeviceLocale) {
    platform::Device::setLocaleIdentifier("zh_CN");
    std::vector<std::string> names{"张三", "李四", "阿明", "王五", "Bob", "alice"};
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return text::compareLocalized(a, b) < 0; });
    // Under zh_CN Chinese names order by their reading (not by code point, which would
    // give 张 李 王 阿), and the collation puts them before Latin names.
    EXPECT_EQ((std::vector<std::string>{"阿明", "李四", "王五", "张三", "alice", "Bob"}), names);

    // Case is a weaker difference than the letter: "alice" before "Bob" under any locale.
    platform::Device::setLocaleIdentifier("en_US");
    EXPECT_LT(text::compareLocalized("alice", "Bob"), 0);
    EXPECT_GT(text::compareUtf16("alice", "Bob"), 0);
    EXPECT_EQ(0, text::compareLocalized("Anna", "Anna"));
}

// Sort keys order every pair as the comparison does: collator ties broken by the code
// units (a composed and a decomposed é), prefixes, case, scripts, long names.
TEST_F(TextCompareTest, SortKeysOrderAsTheLocalizedComparison) {
    const std::string longName(300, 'x');
    const std::vector<std::string> names{"",          "a",          "A",      "ab",      "alice",       "Bob",
                                         "\u00E9",    "e\u0301",    "张三",   "张",      "李四",        "阿明",
                                         "\uFF3A",    "\U0001F600", "12",     "1 2",     longName,      longName + "y",
                                         "Zhang San", "zhang san",  "  lead", "张三 Li", "\u5F20\u4E09"};
    auto sign = [](int v) { return (v > 0) - (v < 0); };
    for (const char* locale : {"zh_CN", "en_US"}) {
        platform::Device::setLocaleIdentifier(locale);
        for (const auto& a : names)
            for (const auto& b : names) {
                const std::string ka = text::localizedSortKey(a), kb = text::localizedSortKey(b);
                EXPECT_EQ(text::compareLocalized(a, b), sign(ka.compare(kb))) << locale << ": " << a << " vs " << b;
            }
    }
}

TEST_F(TextCompareTest, WidthInsensitiveComparisonFoldsFullWidthForms) {
    EXPECT_EQ(0, text::compareWidthInsensitive("\uFF3A\uFF48\uFF41\uFF4E\uFF47", "Zhang"));  // Ｚｈａｎｇ
    EXPECT_EQ(0, text::compareWidthInsensitive("\uFF11\uFF12\u3000\uFF0B", "12 +"));
    EXPECT_EQ(0, text::compareWidthInsensitive("\uFF76", "\u30AB"));  // half-width katakana KA
    EXPECT_LT(text::compareWidthInsensitive("\uFF21", "b"), 0);       // Ａ < b, as A < b
    EXPECT_NE(0, text::compareWidthInsensitive("Zhang", "zhang"));    // case still counts
}

}  // namespace
