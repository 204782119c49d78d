// The marketplace kit's fake: recorded calls, scripted initialisation and login, its own
// URLs, shown pages and their trade results.
#include <gtest/gtest.h>

#include "platform/kits/MarketplaceKit.h"

namespace {

using namespace platform;

// The kit's state is static and outlives a test, so it is cleared on both sides: before, against
// what another test left behind, and after, so that nothing leaks onward.
class MarketplaceKitTest : public ::testing::Test {
protected:
    void SetUp() override { MarketplaceKit::resetForTesting(); }
    void TearDown() override { MarketplaceKit::resetForTesting(); }
};

TEST_F(MarketplaceKitTest, InitialisationIsRecordedAndScripted) {
    auto& sdk = TaeSDK::sharedInstance();
    sdk.setAppVersion("4107");
    int ok = 0, failed = 0;
    sdk.asyncInit([&] { ++ok; }, [&](const TaeError&) { ++failed; });
    // Scripts the outcome of initialisations from here on; the one above has already run with the
    // state that the reset left, which succeeds.
    MarketplaceKit::setInitSucceeds(false);
    sdk.asyncInit([&] { ++ok; },
                  [&](const TaeError& e) {
                      ++failed;
                      EXPECT_FALSE(e.localizedDescription.empty());
                  });
    EXPECT_EQ(1, ok);
    EXPECT_EQ(1, failed);
    EXPECT_EQ("4107", MarketplaceKit::appVersion());
    // A failed initialisation is recorded just like a successful one, and a call's argument
    // follows its name after a colon.
    EXPECT_EQ((std::vector<std::string>{"setAppVersion:4107", "asyncInit", "asyncInit"}), MarketplaceKit::calls());
}

TEST_F(MarketplaceKitTest, OwnURLsAreTakenAndOthersNot) {
    auto& sdk = TaeSDK::sharedInstance();
    EXPECT_TRUE(sdk.handleOpenURL("taesdk://login?x=1"));
    // The scheme is compared without regard to case.
    EXPECT_TRUE(sdk.handleOpenURL("TAESDK://back"));
    // Shares the first letters of the kit's scheme, so a plain prefix test on "taesdk" would
    // wrongly take it.
    EXPECT_FALSE(sdk.handleOpenURL("taesdkx://a"));
    EXPECT_FALSE(sdk.handleOpenURL("zuvi://a"));
    EXPECT_FALSE(sdk.handleOpenURL(""));
    // Refused URLs are recorded too, the empty one included: two taken and three refused make
    // five.
    EXPECT_EQ(5u, MarketplaceKit::offeredURLs().size());
}

TEST_F(MarketplaceKitTest, LoginPageEndsOnceFromTheDeviceSide) {
    EXPECT_FALSE(TaeSession::sharedInstance().isLogin());
    EXPECT_FALSE(MarketplaceKit::finishLogin(true));  // nothing shows
    MarketplaceKit::setNick("tb_user");
    auto controller = std::make_shared<int>(1);
    auto login = TaeSDK::sharedInstance().getService<ALBBLoginService>();
    std::vector<std::string> got;
    login->showLogin(
        controller, [&](TaeSession& s) { got.push_back("ok " + s.getUser()->nick); },
        [&](const TaeError& e) { got.push_back("fail " + e.localizedDescription); });
    EXPECT_TRUE(MarketplaceKit::loginShowing());
    EXPECT_EQ(controller, MarketplaceKit::loginController());
    EXPECT_TRUE(MarketplaceKit::finishLogin(false, "密码错误"));
    // The failure above has already closed the page, so a late success finds nothing to end and
    // must not log anybody in.
    EXPECT_FALSE(MarketplaceKit::finishLogin(true));
    EXPECT_FALSE(TaeSession::sharedInstance().isLogin());
    login->showLogin(
        controller, [&](TaeSession& s) { got.push_back("ok " + s.getUser()->nick); },
        [&](const TaeError& e) { got.push_back("fail " + e.localizedDescription); });
    EXPECT_TRUE(MarketplaceKit::finishLogin(true));
    // Two showings give exactly two entries; the refused finishLogin(true) between them reached
    // neither callback.
    EXPECT_EQ((std::vector<std::string>{"fail 密码错误", "ok tb_user"}), got);
    EXPECT_TRUE(TaeSession::sharedInstance().isLogin());
    login->logout();
    EXPECT_FALSE(TaeSession::sharedInstance().getUser());
}

TEST_F(MarketplaceKitTest, PagesAreShownAndTheirTradesAnswered) {
    // No page has been shown since the reset, so there is no trade to answer.
    EXPECT_FALSE(MarketplaceKit::finishTrade(true));
    auto items = TaeSDK::sharedInstance().getService<ALBBItemService>();
    int ok = 0, failed = 0;
    items->showPage(
        nullptr, true, "https://m.example.test/page", TaeWebViewUISettings{}, [&](const TaeTradeResult&) { ++ok; },
        [&](const TaeError&) { ++failed; });
    ASSERT_EQ(1u, MarketplaceKit::shownPages().size());
    EXPECT_EQ("https://m.example.test/page", MarketplaceKit::shownPages()[0].url);
    EXPECT_TRUE(MarketplaceKit::shownPages()[0].isNeedPush);
    EXPECT_TRUE(MarketplaceKit::finishTrade(true));
    // Unlike the login page, a shown page stays open to answers: the same page takes a success and
    // then a failure, one for each callback.
    EXPECT_TRUE(MarketplaceKit::finishTrade(false));
    EXPECT_EQ(1, ok);
    EXPECT_EQ(1, failed);
}

}  // namespace
