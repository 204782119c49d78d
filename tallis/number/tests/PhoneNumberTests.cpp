// The number object: normalisation by the judging country's plan, its forms,
// format templates, and the shared number cache across threads.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "RuleTestSupport.h"
#include "tallis/number/DialRule.h"
#include "tallis/number/PhoneNumber.h"
#include "tallis/number/PhoneNumberCache.h"

namespace tallis {
namespace {

class PhoneNumberTest : public testing::OptionsReset {
protected:
    void SetUp() override {
        OptionsReset::SetUp();
        clearPhoneNumberCache();
    }
    void TearDown() override {
        clearPhoneNumberCache();
        OptionsReset::TearDown();
    }
};

struct PhoneNormaliseCase {
    const char* sim;
    const char* area;
    const char* network;  // empty: same as the SIM
    const char* typed;
    int type;
    const char* normalised;
    const char* format;
    bool judgedLocally;
    const char* local;  // getLocalOrNormalizedNumber
};

TEST_F(PhoneNumberTest, NormalisesByTheJudgingPlan) {
    const PhoneNormaliseCase cases[] = {
        {"46000", "010", "", "", 0, "", "{O}", false, ""},
        {"46000", "010", "", "112", 0, "112", "{O}", false, "112"},
        {"46000", "010", "", "12", 0, "12", "{O}", false, "12"},
        {"46000", "010", "", "000", 0, "000", "{O}", false, "000"},
        {"46000", "010", "", "01012345678", 0, "+861012345678", "{D}", false, "+861012345678"},
        {"46000", "010", "", "(010) 1234-5678", 0, "+861012345678", "{D}", false, "+861012345678"},
        {"46000", "010", "", "13912345678", 0, "+8613912345678", "{D}", false, "+8613912345678"},
        {"46000", "010", "", "62345678", 0, "+861062345678", "{L}", true, "62345678"},
        {"46000", "010", "", "10086", 0, "10086", "{L}", true, "10086"},
        {"46000", "010", "", "95588", 0, "95588", "{S}", true, "95588"},
        {"46000", "010", "", "0012125551234", 0, "+12125551234", "{I}", false, "+12125551234"},
        {"46000", "010", "", "+852 9876 5432", 0, "+85298765432", "{+}", false, "+85298765432"},
        // A Chinese SIM reads "0086" with China's plan, also when judged by a foreign network.
        {"46000", "010", "45400", "008613912345678", 1, "+8613912345678", "{I}", false, "+8613912345678"},
        {"310260", "415", "", "4155551234", 0, "+14155551234", "{D}", false, "+14155551234"},
        {"310260", "415", "", "5551234", 0, "+14155551234", "{L}", true, "5551234"},
        // Italian subscriber numbers keep their leading 0 after +39.
        {"22201", "", "", "0612345678", 0, "+390612345678", "{L}", true, "0612345678"},
    };
    for (const PhoneNormaliseCase& c : cases) {
        SCOPED_TRACE(std::string(c.sim) + " " + c.typed);
        setSim(c.sim, c.area);
        setNetwork(*c.network ? c.network : c.sim, c.area);
        PhoneNumber number(c.typed, c.type);
        EXPECT_EQ(number.getNormalizedNumber(), c.normalised);
        EXPECT_EQ(number.getTransformFormat(), c.format);
        EXPECT_EQ(number.isJudgedLocally(), c.judgedLocally);
        EXPECT_EQ(number.getLocalOrNormalizedNumber(), c.local);
    }
}

TEST_F(PhoneNumberTest, ForeignNumberKeepsHomeRuleAndTakesItsCountrysRule) {
    setSim("46000", "010");
    setNetwork("46000", "010");
    PhoneNumber number("+12125551234", 0);
    EXPECT_EQ("US", number.getNumberRule()->getIsoCode());
    EXPECT_EQ("CN", number.getHomeRule()->getIsoCode());
    EXPECT_EQ("0012125551234", number.getInternationalWithIdd());
    // China's plan reads the same text the same way.
    EXPECT_EQ("+12125551234", number.getChinaNormalizedNumber());
}

TEST_F(PhoneNumberTest, SubscriberPartBeginningWithZeroKeepsTheTypedText) {
    setSim("46000", "010");
    setNetwork("46000", "010");
    PhoneNumber number("0-123 4", 0);
    EXPECT_EQ("0-123 4", number.getNormalizedNumber());
}

TEST_F(PhoneNumberTest, SettersNormaliseAgainOnlyWhenNeeded) {
    setSim("46000", "010");
    setNetwork("310260", "415");
    PhoneNumber number("62345678", 0);
    EXPECT_EQ("+861062345678", number.getNormalizedNumber());
    number.setNumberType(0);
    EXPECT_EQ("+861062345678", number.getNormalizedNumber());
    number.setNumberType(1);
    EXPECT_EQ(1, number.getNumberType());
    EXPECT_EQ("US", number.getHomeRule()->getIsoCode());
    // An early exit keeps the previous transform format.
    number.setOriginalNumber("95588");
    number.setNumberType(0);
    EXPECT_EQ("{S}", number.getTransformFormat());
    number.setOriginalNumber("12");
    EXPECT_EQ("12", number.getNormalizedNumber());
    EXPECT_EQ("{S}", number.getTransformFormat());
}

TEST_F(PhoneNumberTest, FormsOfAChineseNumber) {
    setSim("46000", "010");
    setNetwork("46000", "010");
    PhoneNumber number("01012345678", 0);
    EXPECT_EQ("12345678", number.getLocalForm());
    EXPECT_EQ("01012345678", number.getDisplayNational());
    EXPECT_EQ("01012345678", number.getNationalForm());
    EXPECT_EQ("1012345678", number.getNationalNumber());
    EXPECT_EQ("+861012345678", number.getInternational());
    EXPECT_EQ("861012345678", number.getInternationalWithoutPrefix());
    EXPECT_EQ("00861012345678", number.getInternationalWithIdd());
    EXPECT_EQ("10", number.getAreaCodeOf());
    EXPECT_EQ(8, number.getConstant());
    EXPECT_TRUE(PhoneNumber::isChinaNumber("+8610"));
    EXPECT_FALSE(PhoneNumber::isChinaNumber("+852"));
}

TEST_F(PhoneNumberTest, FormatTemplates) {
    setSim("46000", "010");
    setNetwork("46000", "010");
    PhoneNumber number("01012345678", 0);
    const std::pair<const char*, const char*> cases[] = {
        {"{D}", "01012345678"},
        {"{NATIONAL}", "01012345678"},
        {"{L}", "12345678"},
        {"{LOCAL}", "12345678"},
        {"{+}", "+861012345678"},
        {"{INTERNATIONAL}", "+861012345678"},
        {"{G}#", "861012345678#"},
        {"{INTERNATIONALWITHOUTPREFIX}", "861012345678"},
        {"{I}", "00861012345678"},
        {"{INTERNATIONALWITHPREFIX}", "00861012345678"},
        {"{O}", "01012345678"},
        {"{ORIGINMAINPART}", "01012345678"},
        {"17951{O}", "1795101012345678"},
        {"{a{L}", "{a12345678"},
        {"{L}{", "12345678"},
        {"{a", "{a"},
        {"{S}", "{S}"},
        {"{d}", "{d}"},
        {"x{L}y{D}z", "x12345678y01012345678z"},
        {"", ""},
    };
    for (auto [format, expected] : cases) {
        SCOPED_TRACE(format);
        DialRule rule("r", "r", 8, 5);
        rule.setDialMethod(std::make_unique<DialMethod>("12593", format));
        EXPECT_EQ(number.format(&rule, 0), expected);
        EXPECT_EQ(rule.getDialNumber(number, true), std::string("12593") + expected);
    }
    // Without a rule the number's own method: its service number and template.
    number.setServiceNumber("17951");
    number.setTransformFormat("{O}");
    EXPECT_EQ(number.format(nullptr, 1),
              "1795117951"
              "01012345678");
    EXPECT_EQ("1795101012345678", number.format(nullptr, 0));
}

TEST_F(PhoneNumberTest, CacheSplitsAnIpPrefixOffAsServiceNumber) {
    setSim("46000", "010");
    setNetwork("46000", "010");
    PhoneNumberPtr number = getCachedPhoneNumber("179510012125551234", 0);
    EXPECT_EQ("17951", number->getServiceNumber());
    EXPECT_EQ("+12125551234", number->getNormalizedNumber());
    EXPECT_EQ("{I}", number->getTransformFormat());
    EXPECT_EQ("179510012125551234", number->getOriginMainPart());
    // Through "{O}" with the flag the prefix is written twice: by the flag and inside "{O}".
    PhoneNumber copy(dynamic_cast<const PhoneNumber&>(*number));
    copy.setTransformFormat("{O}");
    EXPECT_EQ(copy.format(nullptr, 1),
              "17951"
              "17951"
              "0012125551234");
    // A rest that does not normalise to a "+" form keeps the whole number.
    PhoneNumberPtr domestic = getCachedPhoneNumber("17951013912345678", 0);
    EXPECT_EQ("", domestic->getServiceNumber());
    EXPECT_EQ("+8617951013912345678", domestic->getNormalizedNumber());
}

// A number written with the trunk prefix carries no IP-call prefix, though its
// "+86" form may begin like one: the cache gives what a new object gives.
TEST_F(PhoneNumberTest, CacheKeepsATrunkPrefixedNumberThatLooksIpPrefixed) {
    setSim("46001", "010");
    setNetwork("46001", "010");
    for (const char* typed : {"01019307748", "010-1930-7748", "01019312345"}) {
        SCOPED_TRACE(typed);
        PhoneNumber fresh(typed, 0);
        PhoneNumberPtr cached = getCachedPhoneNumber(typed, 0);
        EXPECT_EQ("", cached->getServiceNumber());
        EXPECT_EQ(fresh.getNormalizedNumber(), cached->getNormalizedNumber());
        EXPECT_EQ(fresh.getNormalizedNumber(), getCachedNormalizedNumber(typed, 0));
    }
    EXPECT_EQ("+861019307748", getCachedNormalizedNumber("01019307748", 0));
    // Dialled in front of the number, the prefix is still split off.
    EXPECT_EQ("10193", getCachedPhoneNumber("10193008613912345678", 0)->getServiceNumber());
}

TEST_F(PhoneNumberTest, CacheKeysByNumberAndType) {
    setSim("46000", "010");
    setNetwork("46000", "010");
    PhoneNumberPtr a = getCachedPhoneNumber("13912345678", 0);
    EXPECT_EQ(getCachedPhoneNumber("13912345678", 0), a);
    PhoneNumberPtr b = getCachedPhoneNumber("13912345678", 1);
    EXPECT_NE(a, b);
    EXPECT_EQ(2u, phoneNumberCacheSize());
    clearPhoneNumberCache();
    EXPECT_EQ(0u, phoneNumberCacheSize());
    PhoneNumberPtr c = getCachedPhoneNumber("13912345678", 0);
    EXPECT_NE(c, a);
    // The object held across the clear is still whole.
    EXPECT_EQ("+8613912345678", a->getNormalizedNumber());
}

// A form asked for alone keeps the form, not an object per number; an object asked
// for first is what the form is read from.
TEST_F(PhoneNumberTest, FormsAskedAloneKeepNoObjects) {
    setSim("46000", "010");
    setNetwork("46000", "010");
    clearPhoneNumberCache();
    for (int i = 0; i < 100; ++i) getCachedNormalizedNumber("1391234" + std::to_string(5000 + i), i % 3);
    EXPECT_EQ("+861062345678", getCachedNormalizedNumber("62345678", 0));
    EXPECT_EQ(0u, phoneNumberCacheSize());
    PhoneNumberPtr object = getCachedPhoneNumber("(010) 6234-5679", 0);
    EXPECT_EQ(object->getNormalizedNumber(), getCachedNormalizedNumber("(010) 6234-5679", 0));
    EXPECT_EQ(1u, phoneNumberCacheSize());
}

// The table of normalised forms gives what the cached object gives, for every
// length of key (short, word-sized, overlapping, too long for the table), both
// number types, a number split at an IP-call prefix, and after the table grows.
TEST_F(PhoneNumberTest, CachedFormsAgreeWithTheCachedObjects) {
    setSim("46000", "010");
    setNetwork("46001", "021");
    std::vector<std::string> numbers = {
        "", "1", "112", "1234", "95588", "62345678", "623456789", "623456788", "13912345678", "02112345678",
        "075512345678", "+12125551234", "0044161123456789", "179510012125551234", "+8613912345678123456789012",
        std::string(60, '5'), "(010) 1234-5678",
        // at and past the compact table's 16 characters, and
        // characters it does not hold
        "+123456789012345", "0012345678901234", "1391234567812345", "13912345678123456", "*21#", "13912345678#"};
    for (int i = 0; i < 3000; ++i) numbers.push_back("13" + std::to_string(100000000 + i * 7919));
    for (int pass = 0; pass < 2; ++pass) {
        for (const std::string& n : numbers) {
            for (int type : {0, 1, 2}) {
                EXPECT_EQ(getCachedPhoneNumber(n, type)->getNormalizedNumber(), getCachedNormalizedNumber(n, type))
                    << n << " type " << type << " pass " << pass;
            }
        }
    }
}

// A clear drops the remembered forms; the network's area code is part of a type-1 key.
TEST_F(PhoneNumberTest, CachedFormsFollowTheOptions) {
    setSim("46000", "010");
    setNetwork("46000", "010");
    EXPECT_EQ("+861062345678", getCachedNormalizedNumber("62345678", 0));
    EXPECT_EQ("+861062345678", getCachedNormalizedNumber("62345678", 1));
    setSim("46000", "021");
    setNetwork("46000", "0755");
    EXPECT_EQ("+8675562345678", getCachedNormalizedNumber("62345678", 1));
    clearPhoneNumberCache();
    EXPECT_EQ("+862162345678", getCachedNormalizedNumber("62345678", 0));
}

TEST_F(PhoneNumberTest, HeldObjectSurvivesAClearOnAnotherThread) {
    setSim("46000", "010");
    setNetwork("46000", "010");
    PhoneNumberPtr held = getCachedPhoneNumber("01012345678", 0);
    std::thread clearer([] { clearPhoneNumberCache(); });
    clearer.join();
    EXPECT_EQ(0u, phoneNumberCacheSize());
    EXPECT_EQ("+861012345678", held->getNormalizedNumber());
    EXPECT_EQ("01012345678", held->getDisplayNational());
}

TEST_F(PhoneNumberTest, ReadersAndClearerRunTogether) {
    setSim("46000", "010");
    setNetwork("46000", "010");
    std::atomic<bool> stop{false};
    std::atomic<int> wrong{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 3; ++t) {
        readers.emplace_back([&, t] {
            for (int i = 0; i < 300; ++i) {
                const std::string typed = "0101234567" + std::to_string((i + t) % 10);
                PhoneNumberPtr n = getCachedPhoneNumber(typed, 0);
                if (n->getNormalizedNumber() != "+86" + typed.substr(1)) ++wrong;
                if (getCachedNormalizedNumber(typed, 0) != "+86" + typed.substr(1)) ++wrong;
            }
        });
    }
    std::thread clearer([&] {
        while (!stop) clearPhoneNumberCache();
    });
    for (auto& r : readers) r.join();
    stop = true;
    clearer.join();
    EXPECT_EQ(0, wrong);
}

// Threads that add and read forms while the table of forms grows under them
// (9,000 new numbers) each read every number's own form.
TEST_F(PhoneNumberTest, ReadersWhileTheTableOfFormsGrows) {
    setSim("46000", "010");
    setNetwork("46000", "010");
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 3000; ++i) {
                const std::string typed = "0106" + std::to_string(1000000 + i * 3 + t);
                for (int pass = 0; pass < 2; ++pass)
                    if (getCachedNormalizedNumber(typed, 0) != "+86" + typed.substr(1)) ++wrong;
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(0, wrong);
}

}  // namespace
}  // namespace tallis
