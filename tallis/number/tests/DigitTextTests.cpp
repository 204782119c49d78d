// The digit-only form of a number and the range typed digits occupy in a shown number.
#include <gtest/gtest.h>

#include "tallis/number/FormatPhoneNumber.h"
#include "tallis/number/SearchPhoneNumber.h"

namespace {

TEST(DigitNumberTest, KeepsDigitsPlusStarAndHash) {
    const std::pair<const char*, const char*> cases[] = {
        {"+86 (138) 1234-5678", "+8613812345678"},
        {"*#06#", "*#06#"},
        {"Tel: 138 abc 电话 5678", "1385678"},
        {"", ""},
    };
    for (auto [text, digits] : cases) EXPECT_EQ(digits, tallis::FormatPhoneNumber::digitNumber(text)) << text;
}

TEST(TypedRangeTest, RangeCoversSeparators) {
    struct Case {
        const char* shown;
        const char* typed;
        const char* digits;
        platform::text::Range range;
    };
    const Case cases[] = {
        {"138-1234-5678", "1234", "13812345678", {4, 4}},
        {"138-1234-5678", "81", "13812345678", {2, 3}},
        {"138-1234-5678", "1", "13812345678", {0, 1}},
        {"138-1234-5678", "5678", "13812345678", {9, 4}},
        {"138-1234-5678", "999", "13812345678", platform::text::kNotFoundRange},
        {"138-1234-5678", "", "13812345678", platform::text::kNotFoundRange},
        {"电话 138 1234", "381", "1381234", {4, 4}},
        // Digits that do not belong to the shown text: the walk ends first.
        {"12", "345", "12345", {0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.range, tallis::SearchPhoneNumber::rangeOfStringInNumbersDigitNumber(c.shown, c.typed, c.digits))
            << c.shown << " / " << c.typed;
    }
}

}  // namespace
