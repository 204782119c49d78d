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

namespace tallis {
namespace {

class DifferentialTest : public testing::OptionsReset {
protected:
    void SetUp() override {
        OptionsReset::SetUp();
        file_ = std::fopen(DIALER_NUMBERATTR_IMG, "r");
        ASSERT_NE(file_, nullptr) << DIALER_NUMBERATTR_IMG;
        ASSERT_NE(openAttributionData(file_), nullptr);
    }
    void TearDown() override {
        closeAttributionData();
        if (file_) std::fclose(file_);
        OptionsReset::TearDown();
    }
    static void setSimOf(const numberdiff::Sample& s) {
        setSim(s.operatorCode, s.areaCode);
        setNetwork(s.operatorCode, s.areaCode);
    }
    FILE* file_ = nullptr;
};

numberdiff::Side coreSide() {
    numberdiff::Side side;
    side.answer = [](const numberdiff::Sample& s) {
        PhoneNumber number(s.typed, 0);
        const bool chinese = PhoneNumber::isChinaNumber(number.getNormalizedNumber());
        return numberdiff::Answer{number.getNormalizedNumber(),
                                  chinese ? number.getAttribution(3) : number.getAttributionText(),
                                  number.getAttribution(1)};
    };
    side.subscriberZero = [](const numberdiff::Sample& s, const std::string& e164) {
        PhoneNumber number(s.typed, 0);
        const PhoneRulePtr plan = number.getNumberRule();
        return !e164.empty() && !plan->toNationalNumber(e164).empty() &&
               plan->startsWithZero(plan->toLocalNumber(e164));
    };
    side.localService = "Local service";
    return side;
}

TEST_F(DifferentialTest, AgreesWithLibphonenumberExceptWhereListed) {
    numberdiff::Side side = coreSide();
    side.setSim = setSimOf;
    numberdiff::run(side, numberdiff::seed());
}

// The in-memory index of the data gives every sample the same texts.
TEST_F(DifferentialTest, TheIndexAnswersAsTheDataDoes) {
    const uint32_t seed = numberdiff::seed();
    SCOPED_TRACE("DIALER_DIFFERENTIAL_SEED=" + std::to_string(seed));
    const std::vector<numberdiff::Sample> samples = numberdiff::generate(seed);
    std::vector<std::string> texts;
    std::string currentSim;
    auto textsOf = [&](const numberdiff::Sample& s) {
        if (s.operatorCode + "/" + s.areaCode != currentSim) {
            setSimOf(s);
            currentSim = s.operatorCode + "/" + s.areaCode;
        }
        PhoneNumber number(s.typed, 0);
        return number.getAttribution(1) + "|" + number.getAttribution(2) + "|" + number.getAttribution(3);
    };
    ASSERT_FALSE(isAttributionIndexBuilt());
    for (const auto& s : samples) texts.push_back(textsOf(s));
    ASSERT_TRUE(buildAttributionIndex());
    currentSim.clear();
    for (size_t i = 0; i < samples.size(); ++i) EXPECT_EQ(textsOf(samples[i]), texts[i]) << samples[i].typed;
}

}  // namespace
}  // namespace tallis
