// Real numbers in the forms people type and store them: a mobile stored with
// "86" before it, every mobile segment of the public plan, countries whose
// prefix fields hold several values.
#include <gtest/gtest.h>

#include <set>
#include <tuple>
#include <string>

#include "RuleTestSupport.h"
#include "tallis/number/ChinaMobile.h"
#include "tallis/number/PhoneNumber.h"

namespace tallis {
namespace {

using testing::options;

class RealNumberTest : public testing::OptionsReset {};

// "86" and a valid mobile is that mobile; local numbers of the right length
// that begin with 86 stay local; nothing else beginning with 86 gains a "+".
TEST_F(RealNumberTest, CallingCodeWithoutPlusUnderAChineseSim) {
    setSim("46000", "010");
    const std::pair<const char*, const char*> cases[] = {
        {"8613217506457", "+8613217506457"},
        {"86 132 1750 6457", "+8613217506457"},
        {"86-132-1750-6457", "+8613217506457"},
        {"8619912345678", "+8619912345678"},
        {"8616612345678", "+8616612345678"},
        {"86123456", "+861086123456"},         // eight-digit local number
        {"8612345", "+86108612345"},           // seven-digit local number
        {"861321750645", "861321750645"},      // one digit short: kept
        {"86132175064571", "86132175064571"},  // one digit over: kept
        {"8615412345678", "8615412345678"},    // 154 is no mobile segment
        {"+8613217506457", "+8613217506457"},
        {"008613217506457", "+8613217506457"},
    };
    for (const auto& [typed, normalised] : cases) {
        PhoneNumber number(typed, 0);
        EXPECT_EQ(number.getNormalizedNumber(), normalised) << typed;
        EXPECT_EQ(number.getChinaNormalizedNumber(), normalised) << typed;
    }
    PhoneNumber stored("8613217506457", 0);
    EXPECT_EQ("{D}", stored.getTransformFormat());  // dialled in national form
    EXPECT_EQ("13217506457", stored.format(nullptr, 0));
    EXPECT_EQ("", stored.getAreaCodeOf());
}

TEST_F(RealNumberTest, EverySegmentOfThePublicPlanIsAMobile) {
    setSim("46000", "010");
    const std::set<int> inService = {130, 131, 132, 133, 134, 135, 136, 137, 138, 139, 145, 146, 147, 148,
                                     149, 150, 151, 152, 153, 155, 156, 157, 158, 159, 162, 165, 166, 167,
                                     170, 171, 172, 173, 174, 175, 176, 177, 178, 180, 181, 182, 183, 184,
                                     185, 186, 187, 188, 189, 190, 191, 192, 193, 195, 196, 197, 198, 199};
    const PhoneRulePtr china = rule("CN");
    for (int segment = 130; segment <= 199; ++segment) {
        const std::string typed = std::to_string(segment) + "12345678";
        const bool mobile = inService.count(segment) > 0;
        SCOPED_TRACE(typed);
        EXPECT_EQ(isChinaMobileSegment(std::to_string(segment)), mobile);
        EXPECT_EQ(isChinaMobileNumber(typed), mobile);
        EXPECT_EQ(china->isMobileNumber("+86" + typed), mobile);
        PhoneNumber number(typed, 0);
        if (mobile) {
            EXPECT_EQ(number.getNormalizedNumber(), "+86" + typed);
            EXPECT_EQ(number.getDisplayNational(), typed);
            EXPECT_EQ("", china->getAreaCodeOf("+86" + typed));
        } else if (segment != 179) {  // 179xx are IP-call prefixes
            EXPECT_EQ(number.getNormalizedNumber(), typed);
        }
    }
    // Eleven digits exactly, digits only.
    EXPECT_FALSE(isChinaMobileNumber("1991234567"));
    EXPECT_FALSE(isChinaMobileNumber("199123456789"));
    EXPECT_FALSE(isChinaMobileNumber("1991234567a"));
    EXPECT_FALSE(isChinaMobileNumber(""));
}

TEST_F(RealNumberTest, CarriersBySegmentAndBlock) {
    const std::pair<const char*, ChinaCarrier> cases[] = {
        {"13800138000", ChinaCarrier::Mobile},
        {"18612345678", ChinaCarrier::Unicom},
        {"19912345678", ChinaCarrier::Telecom},
        {"19212345678", ChinaCarrier::Broadnet},
        {"17001234567", ChinaCarrier::Telecom},
        {"17051234567", ChinaCarrier::Mobile},
        {"17091234567", ChinaCarrier::Unicom},
        {"170", ChinaCarrier::None},
        {"17491234567", ChinaCarrier::None},
        {"15412345678", ChinaCarrier::None},
        {"1", ChinaCarrier::None},
    };
    for (const auto& [digits, carrier] : cases) EXPECT_EQ(chinaCarrierOf(digits), carrier) << digits;
    EXPECT_STREQ(chinaCarrierName(ChinaCarrier::Broadnet), "广电");
    EXPECT_STREQ(chinaCarrierName(ChinaCarrier::None), "");
}

// The dial rules' conditions see the new segments as mobiles: local by
// attribution like any other mobile.
TEST_F(RealNumberTest, DialRuleConditionsKnowTheNewSegments) {
    testing::AttributionFile data({{"+86199", "ac:8610"}, {"+86166", "ac:8621"}});
    setSim("46000", "010");
    setNetwork("46000", "");
    PhoneNumber home("19912345678", 0), away("16612345678", 0);
    EXPECT_EQ(1, options().matchDestinationType(0, &home, ""));  // home area
    EXPECT_EQ(0, options().matchDestinationType(7, &home, ""));
    EXPECT_EQ(0, options().matchDestinationType(0, &away, ""));
    EXPECT_EQ(1, options().matchDestinationType(7, &away, ""));  // long distance
    EXPECT_EQ(1, options().matchDestinationType(8, &away, "+86166"));
}

// Trunk and IDD fields with several values are lists: any of them marks a
// national or international number under that SIM.
TEST_F(RealNumberTest, PrefixFieldsWithSeveralValues) {
    struct Case {
        const char* sim;
        const char* typed;
        const char* normalised;
    };
    const Case cases[] = {
        {"45005", "0221234567", "+82221234567"},      // Korea, trunk "0" of "0 082"
        {"45005", "0821012345678", "+821012345678"},  // Korea, trunk "082"
        {"45005", "00112125551234", "+12125551234"},
        {"25001", "84951234567", "+74951234567"},     // Russia: 8 is the first step of "8,,10"
        {"25001", "81044201234567", "+44201234567"},  // 810 typed without the pauses
        {"25001", "8,,1044201234567", "+44201234567"},
        {"73210", "0912345678", "+5712345678"},  // Colombia, "09 07 05"
        {"73210", "0512345678", "+5712345678"},
        {"42899", "0211234567", "+97611234567"},   // Mongolia, "01 02"
        {"40101", "87172123456", "+77172123456"},  // Kazakhstan, one value each: unchanged
    };
    for (const Case& c : cases) {
        setSim(c.sim, "");
        PhoneNumber number(c.typed, 0);
        EXPECT_EQ(number.getNormalizedNumber(), c.normalised) << c.sim << " " << c.typed;
    }
    // The stored fields stay as listed; dialling uses the first value.
    const PhoneRulePtr russia = rule("RU"), korea = rule("KR");
    EXPECT_EQ("8,,10", russia->getIddPrefix());
    EXPECT_EQ("", russia->getTrunkPrefix());
    EXPECT_EQ("8,,1044201234567", russia->toInternationalWithIdd("+44201234567"));
    EXPECT_EQ("0 082", korea->getTrunkPrefix());
    EXPECT_TRUE(korea->isNationalForm("0821012345678"));
    EXPECT_FALSE(korea->isNationalForm("00182"));
    EXPECT_EQ("2", stripTrunkPrefix("KR", "02"));
    EXPECT_EQ("495", stripTrunkPrefix("RU", "8495"));
}

// A rule without patterns cannot split a long number: a 0 among its last eight
// characters is no subscriber part beginning with 0. A rule that splits the
// number still keeps such a number as typed.
TEST_F(RealNumberTest, OnlyARealSubscriberPartBeginningWithZeroKeepsTheTypedText) {
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"26201", "030 0123 4567", "+493001234567"},
        {"25001", "8 495 012-34-56", "+74950123456"},
        {"23410", "020 0816 7680", "020 0816 7680"},
        {"310260", "(415) 070-7192", "(415) 070-7192"},
    };
    for (const auto& [sim, typed, normalised] : cases) {
        setSim(sim, "");
        EXPECT_EQ(PhoneNumber(typed, 0).getNormalizedNumber(), normalised) << typed;
    }
}

}  // namespace
}  // namespace tallis
