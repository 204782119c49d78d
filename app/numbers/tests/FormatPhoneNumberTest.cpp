/*
 * Checks how numbers are shown, classified and validated, and that the packaged country list can
 * be read. The grouping tests use the number layer's fixture because the result depends on the
 * SIM. The class and validity tests are tables of plain inputs and answers that set up no SIM. The
 * tables are looped over with EXPECT and print the input, so one run shows all the failing cases.
 */
#include "app/numbers/CommonUtil.h"
#include "app/numbers/FormatPhoneNumber.h"
#include "app/numbers/PredefCountriesUtil.h"
#include "app/numbers/tests/NumberFixture.h"

using FormatPhoneNumber::formatPhoneNumber;

class DisplayGroupingTest : public NumberLayerTest {};

// A number still being typed is grouped too: nine digits of a mobile show as "138-1234-56", but
// seven stay as typed. After +86 the area code stands without its leading zero, so "+861012345678"
// shows "10-" where "01012345678" shows "010-".
TEST_F(DisplayGroupingTest, GroupsNumbersForAChineseSim) {
    struct Case {
        const char* typed;
        const char* shown;
    };
    const Case cases[] = {
        {"13812345678", "138-1234-5678"},
        {"138 1234 5678", "138-1234-5678"},
        // Every segment in service groups as a mobile.
        {"17012345678", "170-1234-5678"},
        {"19912345678", "199-1234-5678"},
        {"16612345678", "166-1234-5678"},
        {"+8619212345678", "+86 192-1234-5678"},
        {"138123456", "138-1234-56"},
        {"4001234567", "400-123-4567"},
        {"40012345678", "400-12345678"},
        {"01012345678", "010-12345678"},
        {"05711234567", "0571-1234567"},
        {"+8613812345678", "+86 138-1234-5678"},
        {"+86138123456789", "+86 138123456789"},
        {"+861012345678", "+86 10-12345678"},
        {"+8657112345678", "+86 571-12345678"},
        {"008613812345678", "00 86 138-1234-5678"},
        {"00861012345678", "00 86 10-12345678"},
        {"008657112345678", "00 86 571-12345678"},
        // Unchanged: "00" other than "0086", pause characters, short numbers, class 0,
        // and numbers whose class or length fits no grouping keep their separators.
        {"0012025550123", "0012025550123"},
        {"13812345678,123", "13812345678,123"},
        {"1381234", "1381234"},
        {"15412345678", "15412345678"},
        {"16012345678", "16012345678"},
        {"12345678", "12345678"},
        {"(555) 123-4567", "(555) 123-4567"},
        {"138-1234-5678-999", "138-1234-5678-999"},
        {"#13812345678", "#13812345678"},
    };
    for (const auto& c : cases) EXPECT_EQ(formatPhoneNumber(c.typed), c.shown) << c.typed;
}

TEST_F(DisplayGroupingTest, OtherSimsSeeNumbersAsTyped) {
    // The same digits show as "138-1234-5678" for a Chinese SIM, so the difference comes from the
    // SIM and not from the number.
    setSim("310", "260");
    EXPECT_EQ("13812345678", formatPhoneNumber("13812345678"));
}

TEST(NumberFlag, ClassesOfDigitForms) {
    struct Case {
        const char* digits;
        int flag;
    };
    // The flag reflects the written prefix as well as the kind of number: the mobile 13812345678
    // gives 1 when bare, 258 after "+86" and 644 after "0086". Unrecognised forms give 0, among
    // them segment 154, a US number and the empty text.
    const Case cases[] = {
        {"13812345678", 1},
        {"17012345678", 1},
        {"19512345678", 1},
        {"14812345678", 1},
        {"15412345678", 0},
        {"14012345678", 0},
        {"13", 0},
        {"1", 0},
        {"4001234567", 8},
        {"8001234567", 8},
        {"01012345678", 144},
        {"0571123", 128},
        {"0", 128},
        {"+8613812345678", 258},
        {"+8616212345678", 258},
        {"+861012345678", 288},
        {"+8657112345678", 256},
        {"+86", 256},
        {"008613812345678", 644},
        {"00861012345678", 704},
        {"008657112345678", 640},
        {"0086", 640},
        {"+12025550123", 0},
        {"", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatPhoneNumber::numberFlag(c.digits), c.flag) << c.digits;
}

TEST(CommonUtil, ValidNormalizedNumbers) {
    // Length alone does not decide: "114" is accepted and "115" below is not. Plain local numbers
    // pass with seven or eight digits, but "123456" and "123456789" fail.
    for (const char* valid : {"+8613812345678", "95555", "10086", "4001234567", "12345678", "114", "116114", "10101234",
                              "95555123", "96123", "11112", "12345", "1234567"})
        EXPECT_TRUE(CommonUtil::isValidNormalizedPhoneNumber(valid)) << valid;
    for (const char* invalid : {"400123456", "+12025550123", "", "123456", "123456789", "+86123456", "115"})
        EXPECT_FALSE(CommonUtil::isValidNormalizedPhoneNumber(invalid)) << invalid;
}

TEST(PredefCountriesUtil, ReadsThePackagedList) {
    auto all = PredefCountriesUtil::allCountryDict();
    // ASSERT rather than EXPECT, because the next line dereferences the result.
    ASSERT_TRUE(all);
    // The calling code is kept as a string and without a plus sign.
    EXPECT_EQ("86", (*all)["CN"].dictionaryValue().at("code").stringValue());
    auto top = PredefCountriesUtil::top10CountryArray();
    ASSERT_TRUE(top);
    EXPECT_EQ(10u, top->size());
    for (const auto& entry : *top) {
        EXPECT_TRUE(entry["name"].isString());
        EXPECT_TRUE(entry["code"].isString());
    }
    ASSERT_TRUE(PredefCountriesUtil::partialCountryDict());
    EXPECT_TRUE(PredefCountriesUtil::sharedDictionary()->count("top10"));
}
