/*
 * Checks how the shell answers links handed to it by other applications. The tests call
 * ShellURLHandler directly and read the effect from the outside: the Boolean answer, the visible
 * alerts, and the URLs the payment and marketplace kits were offered. Kit state is shared by the
 * whole process, so the fixture resets the payment and marketplace kits on both sides of each
 * test, while the share-kit test registers and clears its own application ids.
 */
#include "PushFixture.h"
#include "app/foundation/AppConfiguration.h"
#include "app/shell/push/ShellURLHandler.h"
#include "app/account/ui/share/QQShareController.h"
#include "app/account/ui/share/ZVShareController.h"
#include "app/payments/AlipayController.h"
#include "platform/kits/ShareKit.h"
#include "platform/kits/PaymentKits.h"

namespace {

class ShellURLHandlerTest : public PushTest {
protected:
    // The base SetUp comes first; the configuration is then put back to its defaults, because the
    // tests take the payment source and the share ids from it.
    void SetUp() override {
        PushTest::SetUp();
        platform::PaymentKit::resetForTesting();
        platform::MarketplaceKit::resetForTesting();
        AppConfiguration::resetToDefaults();
    }
    void TearDown() override {
        // The pay callback in the safepay test refers to a local vector of that test, so the
        // controller is reset before the next test can use it.
        AlipayController::instance()->resetForTesting();
        platform::PaymentKit::resetForTesting();
        platform::MarketplaceKit::resetForTesting();
        PushTest::TearDown();
    }
};

TEST_F(ShellURLHandlerTest, DialLinkIsOnlyTheUrlsOwnSchemeAndPathWithADialableNumber) {
    // Each pair is a link and the number expected from it, with nullopt for a refusal. Escapes are
    // decoded before the check: %2B86%20138 becomes "+86 138", and %23 becomes "#", which is
    // refused just like a plain one. A plus sign is accepted in front but not in "1+2". The length
    // limit lies between 64 digits, accepted, and 65, refused.
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"zuvi://callNumber:10086", "10086"},
        {"zuvi://callNumber:%2B86%20138%200013%208000", "+86 138 0013 8000"},
        {"zuvi://callNumber:+8613800138000", "+8613800138000"},
        {"zuvi://callNumber:%23*8619*%2301", std::nullopt},
        {"zuvi://callNumber:#*8619*#01", std::nullopt},
        {"zuvi://callNumber:1+2", std::nullopt},
        {"zuvi://callNumber:10086;ext", std::nullopt},
        {"zuvi://callNumber:", std::nullopt},
        {"zuvi://callNumber:%zz", std::nullopt},
        {"http://x.test/?u=zuvi://callNumber:10086", std::nullopt},
        {"zv://callNumber:10086", std::nullopt},
        {"zuvi://callNumber:" + std::string(64, '1'), std::string(64, '1')},
        {"zuvi://callNumber:" + std::string(65, '1'), std::nullopt},
        {"zuvi://callNumber:" + std::string(64 * 1024, '1'), std::nullopt},
    };
    // The failure message is cut to 60 characters, since the longest link has more than 65,000.
    for (const auto& [url, number] : cases) EXPECT_EQ(ShellURLHandler::dialNumber(url), number) << url.substr(0, 60);
    // A long link is refused before anything reads it: no dial prompt.
    EXPECT_FALSE(ShellURLHandler::openURL("zuvi://callNumber:" + std::string(64 * 1024, '1'), ""));
    EXPECT_TRUE(platform::AlertView::visibleAlerts().empty());
}

TEST_F(ShellURLHandlerTest, OwnSchemesAreAnsweredYesAndOthersNo) {
    // "dialer:x" shows that the scheme counts even without the two slashes.
    for (const char* url : {"zv://a", "zuvi://a", "qx://a", "fennick://", "dialer:x", "zvdialer://a", "zvcontacts://a"})
        EXPECT_TRUE(ShellURLHandler::openURL(url, "com.other.app")) << url;
    // "QX" shows that case matters, and "qxx" that the whole scheme is compared and not just its
    // beginning.
    for (const char* url : {"https://www.zuvi.cn/", "QX://a", "qxx://a", "mailto:a@b.test", ""})
        EXPECT_FALSE(ShellURLHandler::openURL(url, "com.other.app")) << url;
    // With the marketplace kit set to take URLs, a scheme that is not the shell's own is answered
    // yes as well.
    platform::MarketplaceKit::setTakesURLs(true);
    EXPECT_TRUE(ShellURLHandler::openURL("tae://anything", ""));
}

TEST_F(ShellURLHandlerTest, SafepayIsTakenOnlyFromThePaymentApp) {
    // Another sender and an empty sender are both refused, and the two empty lists show that the
    // link reached neither kit.
    EXPECT_FALSE(ShellURLHandler::openURL("pay123://safepay/?result=1", "com.other.app"));
    EXPECT_FALSE(ShellURLHandler::openURL("pay123://safepay/?result=1", ""));
    EXPECT_TRUE(platform::PaymentKit::processedURLs().empty());
    EXPECT_TRUE(platform::MarketplaceKit::offeredURLs().empty());

    // The result reaches the page whose payment waits, once; a replay reaches nobody.
    std::vector<std::string> got;
    AlipayController::instance()->sendPayCallbackBlock(
        {{"info", platform::Value("order")}},
        [&](const platform::Value::Dictionary& r) { got.push_back(r.at("resultStatus").stringValue()); });
    // Both rounds are accepted and processed by the payment kit, hence two processed URLs, but the
    // waiting callback is used up by the first, so got holds a single "9000".
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(
            ShellURLHandler::openURL("pay123://safepay/?result=1", AppConfiguration::paymentSourceApplication()));
        ASSERT_TRUE(platform::PaymentKit::answerNext({{"resultStatus", platform::Value("9000")}}));
    }
    EXPECT_EQ(platform::PaymentKit::processedURLs().size(), 2u);
    EXPECT_EQ(got, std::vector<std::string>{"9000"});
}

TEST_F(ShellURLHandlerTest, ShareKitsAnswerTheOlderEntry) {
    // The links are built from the configured ids, so they match what the two register calls below
    // hand to the kits.
    const std::string wechat = AppConfiguration::wechatAppId() + "://oauth";
    const std::string qq = "tencent" + AppConfiguration::qqAppId() + "://oauth";
    // Nothing is taken before the kits are registered.
    platform::ShareKit::registerWechatApp("");
    platform::ShareKit::registerQQApp("");
    EXPECT_FALSE(ShellURLHandler::handleOpenURL(wechat));
    EXPECT_FALSE(ShellURLHandler::handleOpenURL(qq));
    ZVShareController::registerWeiXinApp();
    QQShareController::instance()->registerQQApi();
    EXPECT_TRUE(ShellURLHandler::handleOpenURL(wechat));
    // This one goes through openURL with a sender, which shows that the newer entry reaches the
    // share kits too.
    EXPECT_TRUE(ShellURLHandler::openURL(qq, "com.tencent.mqq"));
    EXPECT_FALSE(ShellURLHandler::handleOpenURL("other://x"));
    // The fixture does not touch the share kit, so the empty ids are put back here for the tests
    // that follow.
    platform::ShareKit::registerWechatApp("");
    platform::ShareKit::registerQQApp("");
}

}  // namespace
