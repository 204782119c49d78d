// The number core as the application reaches it, through the façade and the
// number layer's cache, against libphonenumber (tallis/number/tests/NumberDifferential.h).
#include <gtest/gtest.h>

#include "NumberFixture.h"
#include "platform/foundation/Localization.h"
#include "tallis/number/NumberAttribution.h"
#include "tallis/number/PhoneNumber.h"
#include "tallis/number/tests/NumberDifferential.h"

namespace {

class FacadeDifferentialTest : public NumberLayerTest {};

TEST_F(FacadeDifferentialTest, AgreesWithLibphonenumberExceptWhereListed) {
    setup();  // the launch's set-up, with the package's attribution data
    ASSERT_TRUE(tallis::isAttributionDataOpen());
    auto facade = PhoneNumber::sharedInstance();
    numberdiff::Side side;
    side.setSim = [&](const numberdiff::Sample& s) {
        facade->setSimOperationCode(s.operatorCode);
        facade->setNetworkOperationCode(s.operatorCode);
        facade->setAreaCode(s.areaCode);
    };
    side.answer = [&](const numberdiff::Sample& s) {
        return numberdiff::Answer{
            facade->getNormalizedNumber(s.typed),
            facade->getNumberAttribution_WithOutConsideringPersonExistWithType(s.typed, 3).value_or(""),
            facade->getNumberAttribution_WithOutConsideringPersonExistWithType(s.typed, 1).value_or("")};
    };
    side.localService = platform::Localization::localizedString("Local service", "");
    numberdiff::run(side, numberdiff::seed());
}

}  // namespace
