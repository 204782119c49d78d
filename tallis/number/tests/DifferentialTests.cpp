// The number core against libphonenumber (NumberDifferential.h), and the
// in-memory attribution index against the library's own walk on the same samples.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "NumberDifferential.h"
#include "RuleTestSupport.h"
#include "tallis/number/NumberAttribution.h"
#include "tallis/number/PhoneNumber.h"
#include "tallis/number/testing/ScopedAttributionIndexScheduler.h"

namespace tallis {
namespace {

// Checks the number core against libphonenumber on generated samples, and the in-memory
// attribution index against lookups in the data file on the same samples. The fixture opens the
// data for each test and closes it afterwards. coreSide wraps PhoneNumber in the callbacks that
// numberdiff::run drives, which sets the SIM before it asks for an answer. The plan-model test
// needs no data: it checks the helpers that decide which differences are deliberate.
class DifferentialTest : public testing::OptionsReset {
protected:
    // The samples fill the bucket table: no index is built behind the tests' back (the
    // index test builds it itself).
    ScopedAttributionIndexScheduler noIndexBuild_{nullptr};
    void SetUp() override {
        OptionsReset::SetUp();
        file_ = std::fopen(DIALER_NUMBERATTR_IMG, "r");
        ASSERT_NE(file_, nullptr) << DIALER_NUMBERATTR_IMG;
        ASSERT_NE(openAttributionData(file_), nullptr);
    }
    void TearDown() override {
        // The data was opened on file_, so it is closed before the file is.
        closeAttributionData();
        // Null when fopen failed: gtest skips the test body after a fatal failure in SetUp but
        // still runs TearDown.
        if (file_) std::fclose(file_);
        OptionsReset::TearDown();
    }
    // SIM and network get the same values, so no sample is roaming.
    static void setSimOf(const numberdiff::Sample& s) {
        setSim(s.operatorCode, s.areaCode);
        setNetwork(s.operatorCode, s.areaCode);
    }
    FILE* file_ = nullptr;
};

// Leaves setSim empty; the caller must fill it in before run, which calls it for the first sample.
numberdiff::Side coreSide() {
    numberdiff::Side side;
    side.answer = [](const numberdiff::Sample& s) {
        PhoneNumber number(s.typed, 0);
        const bool chinese = PhoneNumber::isChinaNumber(number.getNormalizedNumber());
        // The place is attribution 3 for a mainland number and the attribution text for others.
        // Attribution 1 has to end with the carrier's name for mobiles.
        return numberdiff::Answer{number.getNormalizedNumber(),
                                  chinese ? number.getAttribution(3) : number.getAttributionText(),
                                  number.getAttribution(1)};
    };
    side.localService = "Local service";
    return side;
}

TEST_F(DifferentialTest, AgreesWithLibphonenumberExceptWhereListed) {
    numberdiff::Side side = coreSide();
    side.setSim = setSimOf;
    numberdiff::run(side, numberdiff::seed());
}

// The plan model that decides the deliberate differences reads the plans' own examples as they do.
TEST(DifferentialPlanModel, ReadsThePlansExamples) {
    using numberdiff::ChinaForm;
    // The less obvious rows: 01 counts as a trunk form only in 010, 0400 and 95096 are excluded,
    // 20028589 starts with an X00 block, and "12" is under three characters.
    const std::pair<const char*, ChinaForm> forms[] = {
        {"01012345678", ChinaForm::National},
        {"02112345678", ChinaForm::National},
        {"013912345678", ChinaForm::Other},
        {"0400123456", ChinaForm::Other},
        {"008613912345678", ChinaForm::International},
        {"4001234567", ChinaForm::Service},
        {"95588", ChinaForm::Service},
        {"95096123", ChinaForm::Other},
        {"13912345678", ChinaForm::Nationwide},
        {"17951013912345678", ChinaForm::Nationwide},
        {"62345678", ChinaForm::Local},
        {"20028589", ChinaForm::Other},
        {"97070033", ChinaForm::Other},
        {"96123", ChinaForm::Other},
        {"(010) 1234-5678", ChinaForm::National},
        {"12", ChinaForm::KeptAsGiven},
    };
    for (const auto& [typed, form] : forms) EXPECT_EQ(numberdiff::chinaFormOf(typed), form) << typed;
    // Both numbers are read as Other; only the one beginning with 96 takes the area code.
    EXPECT_TRUE(
        numberdiff::takesAreaCode({numberdiff::Category::Local, "96123", "CN", "46000", "10"}, ChinaForm::Other));
    EXPECT_FALSE(
        numberdiff::takesAreaCode({numberdiff::Category::Local, "97070033", "CN", "46000", "10"}, ChinaForm::Other));

    // +12120611851 leaves 0611851, whose leading 0 marks a number kept as typed. +49 has no
    // patterns, so its last 8 characters are taken.
    const std::pair<const char*, const char*> parts[] = {
        {"+861012345678", "12345678"},   {"+8613912345678", "13912345678"}, {"+442071234567", "71234567"},
        {"+447911123456", "7911123456"}, {"+12120611851", "0611851"},       {"+4930123456", "30123456"},
        {"+85298765432", "98765432"},    {"+390612345678", "0612345678"},
    };
    for (const auto& [e164, part] : parts) EXPECT_EQ(numberdiff::subscriberPartOf(e164), part) << e164;
}

// The in-memory index of the data gives every sample the same texts.
TEST_F(DifferentialTest, TheIndexAnswersAsTheDataDoes) {
    const uint32_t seed = numberdiff::seed();
    SCOPED_TRACE("DIALER_DIFFERENTIAL_SEED=" + std::to_string(seed));
    const std::vector<numberdiff::Sample> samples = numberdiff::generate(seed);
    std::vector<std::string> texts;
    std::string currentSim;
    auto textsOf = [&](const numberdiff::Sample& s) {
        // The SIM is set only when it changes. Each key contains "/", so the empty start value
        // never matches and the first sample sets it.
        if (s.operatorCode + "/" + s.areaCode != currentSim) {
            setSimOf(s);
            currentSim = s.operatorCode + "/" + s.areaCode;
        }
        PhoneNumber number(s.typed, 0);
        return number.getAttribution(1) + "|" + number.getAttribution(2) + "|" + number.getAttribution(3);
    };
    // With an index already built, the first pass would not read the data and the comparison would
    // prove nothing.
    ASSERT_FALSE(isAttributionIndexBuilt());
    for (const auto& s : samples) texts.push_back(textsOf(s));
    ASSERT_TRUE(buildAttributionIndex());
    // Makes the second pass start by setting the SIM, as the first did.
    currentSim.clear();
    for (size_t i = 0; i < samples.size(); ++i) EXPECT_EQ(textsOf(samples[i]), texts[i]) << samples[i].typed;
}

}  // namespace
}  // namespace tallis
