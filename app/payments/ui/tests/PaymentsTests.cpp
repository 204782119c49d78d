// The payment hand-over and the Alipay transfer, on the application's own window and the
// fake clock.
#include <gtest/gtest.h>

#include <set>

#include "app/payments/AlipayController.h"
#include "app/payments/ui/AlipayPopupView.h"
#include "app/payments/ui/AlipayUtil.h"
#include "app/foundation/AppConfiguration.h"
#include "app/foundation/UserDefaultsManager.h"
#include "app/uikit/controls/ZVUIButton.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "app/uikit/tests/FunctionUtilityWiringFixture.h"
#include "platform/foundation/Localization.h"
#include "platform/kits/PaymentKits.h"
#include "platform/kits/ShareKit.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

using platform::Value;

namespace {

// Gives each test a fixed screen, English texts and freshly reset shared objects. The popups are
// found by searching the window's subviews, so the tests see what the code under test really put
// there.
class PaymentsTest : public FunctionUtilityWiringFixture {
protected:
    void SetUp() override {
        // The popup computes its frames from the screen size, so the expected numbers in the
        // layout test hold for 320 by 568 only.
        platform::Device::setScreen({320, 568, 2});
        FunctionUtilityWiringFixture::SetUp();
        ZVDialerResourceManager::resetSharedManager();
        // Titles are compared as English text, such as "Pay Li"; the reload makes the language
        // choice take effect before any text is looked up.
        platform::Device::setPreferredLanguages({"en"});
        platform::Localization::reload();
        AppConfiguration::resetToDefaults();
        platform::PaymentKit::resetForTesting();
        platform::ShareKit::resetForTesting();
        AlipayController::instance()->resetForTesting();
    }
    void TearDown() override {
        // The popups go before the base fixture's tear-down, while its window is still there to be
        // searched. The loop runs over a copied list, so removing views does not disturb it.
        for (auto& popup : popups()) popup->removeFromSuperview();
        AlipayController::instance()->resetForTesting();
        platform::PaymentKit::resetForTesting();
        platform::ShareKit::resetForTesting();
        ZVDialerResourceManager::resetSharedManager();
        FunctionUtilityWiringFixture::TearDown();
    }
    // Looks at the window's direct subviews only, in their order there; other kinds of view are
    // passed over.
    std::vector<std::shared_ptr<AlipayPopupView>> popups() const {
        std::vector<std::shared_ptr<AlipayPopupView>> out;
        for (const auto& v : window_->subviews())
            if (auto p = std::dynamic_pointer_cast<AlipayPopupView>(v)) out.push_back(p);
        return out;
    }
    // The last match is the one added most recently, or null when none is showing. Null is how the
    // tests recognise that a popup closed or never appeared.
    std::shared_ptr<AlipayPopupView> popup() const {
        auto list = popups();
        return list.empty() ? nullptr : list.back();
    }
    static std::vector<std::string> opened() { return platform::Application::sharedApplication().openedURLs(); }
};

// A newer payment takes over the pending place, and the first result to arrive for it uses that
// place up. The two lists record who was told what, so a result delivered to the wrong page or
// delivered twice shows up in them.
TEST_F(PaymentsTest, AnAlipayResultReachesOnlyThePendingPageOnce) {
    std::vector<std::string> first, second;
    auto controller = AlipayController::instance();
    controller->sendPayCallbackBlock({{"info", Value("order-1")}},
                                     [&](const Value::Dictionary& r) { first.push_back(r.at("s").stringValue()); });
    controller->sendPayCallbackBlock({{"other", Value(1)}},
                                     [&](const Value::Dictionary& r) { second.push_back(r.at("s").stringValue()); });
    // The kit keeps the orders in the sequence they were sent, and the answers further down are
    // given out in that same sequence.
    const auto orders = platform::PaymentKit::orders();
    ASSERT_EQ(2u, orders.size());
    EXPECT_EQ("order-1", orders[0].order);
    EXPECT_EQ("", orders[1].order);  // no "info": passed on empty
    EXPECT_EQ(AppConfiguration::alipayReturnScheme(), orders[0].fromScheme);
    EXPECT_NE("alisdkdemo", orders[0].fromScheme);

    // The first order's own answer comes after a newer payment: nobody hears it.
    ASSERT_TRUE(platform::PaymentKit::answerNextOrder({{"s", Value("stale")}}));
    // The return link's result goes to the pending (second) page, once.
    EXPECT_TRUE(controller->handleResultDic({{"s", Value("9000")}}));
    // The pending callback was used up by the line above, so the same link opened again is
    // reported as not handled.
    EXPECT_FALSE(controller->handleResultDic({{"s", Value("replay")}}));
    // The second order's own answer comes after the link already settled it. The kit has an order
    // to answer, hence true, but no page hears of it.
    ASSERT_TRUE(platform::PaymentKit::answerNextOrder({{"s", Value("late")}}));
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(std::vector<std::string>{"9000"}, second);

    // The kit's own answer also ends the payment.
    controller->sendPayCallbackBlock({{"info", Value("order-3")}},
                                     [&](const Value::Dictionary& r) { first.push_back(r.at("s").stringValue()); });
    ASSERT_TRUE(platform::PaymentKit::answerNextOrder({{"s", Value("6001")}}));
    EXPECT_FALSE(controller->handleResultDic({{"s", Value("again")}}));
    EXPECT_EQ(std::vector<std::string>{"6001"}, first);
}

// Checks that each order field lands in its own request field, and that the time stamp, sent as
// text, arrives as a number.
TEST_F(PaymentsTest, WechatOrdersBecomePayRequests) {
    platform::ShareKit::setWechatAvailability(true, true);
    EXPECT_TRUE(WePayDelegate().sendPay({{"appid", Value("wxa")},
                                         {"partnerid", Value("p")},
                                         {"prepayid", Value("pp")},
                                         {"noncestr", Value("n")},
                                         {"timestamp", Value("1412000000")},
                                         {"package", Value("Sign=WXPay")},
                                         {"sign", Value("S")}}));
    const auto requests = platform::ShareKit::payRequests();
    ASSERT_EQ(1u, requests.size());
    const auto& r = requests[0];
    // The six text fields are compared as one list, so a swap of two of them fails and the output
    // shows all the values.
    EXPECT_EQ((std::vector<std::string>{"wxa", "p", "pp", "n", "Sign=WXPay", "S"}),
              (std::vector<std::string>{r.openID, r.partnerId, r.prepayId, r.nonceStr, r.package, r.sign}));
    EXPECT_EQ(1412000000u, r.timeStamp);

    // The rules for reading a time stamp: leading spaces are skipped, digits are read up to the
    // first other character, and a text without leading digits gives 0. Results are held within 32
    // unsigned bits, so 99999999999 becomes 4294967295 and -5 becomes 0.
    const std::pair<Value, uint32_t> stamps[] = {{Value("1412000000.7"), 1412000000u},
                                                 {Value("  42abc"), 42u},
                                                 {Value("abc"), 0u},
                                                 {Value(""), 0u},
                                                 {Value(1412000001), 1412000001u},
                                                 {Value("99999999999"), 4294967295u},
                                                 {Value("-5"), 0u}};
    for (const auto& [value, expected] : stamps) EXPECT_EQ(expected, WePayDelegate::timeStampOf(value));
}

// Length and alphabet are checked on every draw. With 36 characters at 15 places, a repeat among
// twenty random draws is practically impossible, so one would point to a generator that restarts
// or sticks.
TEST_F(PaymentsTest, TradeNumbersAreFifteenRandomCharacters) {
    std::set<std::string> seen;
    for (int i = 0; i < 20; ++i) {
        const std::string n = AliPayTask::generateTradeNO();
        ASSERT_EQ(15u, n.size());
        EXPECT_EQ(std::string::npos, n.find_first_not_of("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ")) << n;
        seen.insert(n);
    }
    EXPECT_EQ(20u, seen.size());
}

// Walks through the accepted spellings first and then the reasons for refusal, one per case where
// possible.
TEST_F(PaymentsTest, PayeeNumbersAreMainlandMobiles) {
    struct Case {
        const char* text;
        std::optional<std::string> payee;
    };
    // "+86 139-0000-1111" is stripped to "+8613900001111", loses three characters and leaves 11
    // digits starting with 13. "139+0000+1111" passes because an inner plus is dropped. "+86 138
    // 0013 8000" is refused only after its prefix is cut, when it equals the excluded number. The
    // 16, 17 and 19 cases have the right length but a prefix outside the accepted four.
    for (const Case& c :
         {Case{"+86 139-0000-1111", "13900001111"}, Case{"0086 139 0000 1111", "13900001111"},
          Case{"13900001111", "13900001111"}, Case{"14900001111", "14900001111"}, Case{"15900001111", "15900001111"},
          Case{"18900001111", "18900001111"}, Case{"１３９００００１１１１", "13900001111"},
          Case{"139+0000+1111", "13900001111"}, Case{"+1 139 0000 1111", std::nullopt},
          Case{"010-12345678", std::nullopt}, Case{"13800138000", std::nullopt},
          Case{"+86 138 0013 8000", std::nullopt}, Case{"16900001111", std::nullopt}, Case{"17900001111", std::nullopt},
          Case{"19900001111", std::nullopt}, Case{"1390000111", std::nullopt}, Case{"139000011112", std::nullopt},
          Case{"8613900001111", std::nullopt}, Case{"", std::nullopt}})
        EXPECT_EQ(c.payee, AlipayUtil::extractAlipayPhoneNumber(std::string(c.text))) << c.text;
    EXPECT_EQ(std::nullopt, AlipayUtil::extractAlipayPhoneNumber(std::nullopt));
    // Only the plus at the very start survives; the one at the end goes with the brackets, spaces,
    // dash and letter.
    EXPECT_EQ("+8613912", AlipayUtil::strip("+86 (139) 1-2 x+"));

    // The first entry is no mobile number and must be passed over without ending the search; the
    // second matches only after its spaces are removed.
    const std::vector<std::string> list{"010-1234", "139 0000 1111"};
    EXPECT_EQ("13900001111", AlipayUtil::extractAlipayPhoneNumberMatchesOneOf(std::string("+8613900001111"), list));
    EXPECT_EQ(std::nullopt, AlipayUtil::extractAlipayPhoneNumberMatchesOneOf(std::string("13900002222"), list));
    // Ten digits are one short of what the comparison needs, so the answer is nothing, whatever
    // the list holds.
    EXPECT_EQ(std::nullopt, AlipayUtil::extractAlipayPhoneNumberMatchesOneOf(std::string("1390000111"), list));
    EXPECT_EQ(std::nullopt, AlipayUtil::extractAlipayPhoneNumberMatchesOneOf(std::string(""), list));
}

// The name is chosen to hold the characters that have a meaning in a link. Its spaces vanish
// first, giving "A&B=C+D#?/%", and then each sign becomes its percent code.
TEST_F(PaymentsTest, TheTransferLinkEscapesTheNameAsAQueryValue) {
    const std::string base =
        "alipays://platformapi/startapp?appId=09999988&viewId=form&sourceId=zuvi&version=[3.9.0.0830-]&mobileNo="
        "13900001111";
    EXPECT_EQ(base + "&userName=A%26B%3DC%2BD%23%3F%2F%25",
              AlipayUtil::urlWithAlipayPhoneNumberName("13900001111", "A & B=C+D #?/%"));
    // Characters outside ASCII are escaped byte by byte, three bytes for each of these two, with
    // the space between them gone.
    EXPECT_EQ(base + "&userName=%E5%BC%A0%E4%BC%9F", AlipayUtil::urlWithAlipayPhoneNumberName("13900001111", "张 伟"));
    // An empty name, one of spaces only and no name at all give the same link, without a userName
    // key.
    for (const std::optional<std::string>& name :
         {std::optional<std::string>(""), std::optional<std::string>("   "), std::optional<std::string>()})
        EXPECT_EQ(base, AlipayUtil::urlWithAlipayPhoneNumberName("13900001111", name));
}

// The fake application starts with no handler for the scheme, which is what counts as Alipay
// missing. Registering the scheme near the end turns the same call into a plain false with no
// popup.
TEST_F(PaymentsTest, WithoutAlipayTheDownloadIsOffered) {
    EXPECT_TRUE(AlipayUtil::isAlipayNeedInstall());
    EXPECT_TRUE(AlipayUtil::checkAndInstallAlipayWithName("Li"));
    auto prompt = popup();
    ASSERT_NE(nullptr, prompt);
    EXPECT_EQ("Pay Li", prompt->titleLabel()->text());
    // The download prompt passes no check-box text, so no button is created for it.
    EXPECT_EQ(nullptr, prompt->checkBoxButton());
    prompt->clickCancelButton();
    EXPECT_EQ(nullptr, popup());
    EXPECT_TRUE(opened().empty());

    // Cancelling stored nothing, so the prompt comes up again; this time the action button must
    // open the store link and nothing else.
    ASSERT_TRUE(AlipayUtil::checkAndInstallAlipayWithName("Li"));
    popup()->clickActionButton();
    EXPECT_EQ(std::vector<std::string>{AppConfiguration::alipayStoreUrl()}, opened());

    platform::Application::sharedApplication().registerURLScheme("alipays");
    EXPECT_FALSE(AlipayUtil::checkAndInstallAlipayWithName("Li"));
    EXPECT_EQ(nullptr, popup());
}

// Runs the confirmation through three answers in turn: ticked but cancelled, accepted without a
// tick, and accepted with one. The stored setting and the list of opened links carry over from
// step to step, so the order matters.
TEST_F(PaymentsTest, TheConfirmationIsSkippedOnlyAfterOkWithTheBoxTicked) {
    platform::Application::sharedApplication().registerURLScheme("alipays");
    const std::string link = AlipayUtil::urlWithAlipayPhoneNumberName("13900001111", "Li");

    AlipayUtil::jumpToAlipayWithAlipayPhoneNumberName("13900001111", "Li");
    ASSERT_NE(nullptr, popup());
    popup()->clickCheckBox();
    popup()->clickCancelButton();  // ticked, but cancelled: nothing stored or opened
    // Read by its literal key rather than through the catalogue, so renaming the stored key would
    // fail here.
    EXPECT_FALSE(UserDefaultsManager::boolValueForKey("NO_PAY_CONFIRM_PROMPT"));
    EXPECT_TRUE(opened().empty());

    AlipayUtil::jumpToAlipayWithAlipayPhoneNumberName("13900001111", "Li");
    popup()->clickActionButton();  // not ticked: opened, still asked next time
    EXPECT_FALSE(UserDefaultsManager::boolValueForKey("NO_PAY_CONFIRM_PROMPT"));
    EXPECT_EQ(std::vector<std::string>{link}, opened());

    AlipayUtil::jumpToAlipayWithAlipayPhoneNumberName("13900001111", "Li");
    popup()->clickCheckBox();
    popup()->clickActionButton();
    EXPECT_TRUE(UserDefaultsManager::boolValueForKey("NO_PAY_CONFIRM_PROMPT"));
    // With the setting stored, this call opens the link directly. The total of three comes from
    // the second, third and fourth calls; the first was cancelled.
    AlipayUtil::jumpToAlipayWithAlipayPhoneNumberName("13900001111", "Li");
    EXPECT_EQ(nullptr, popup());
    EXPECT_EQ(3u, opened().size());
}

// Checks the geometry, that a tap outside the dialog has no effect, the check box's two pictures,
// and closing without a cancel block.
TEST_F(PaymentsTest, ThePopUpIsCentredAndIgnoresTheBackground) {
    int actions = 0;
    std::vector<bool> states;
    auto p = AlipayPopupView::initWithTitleMessageCancelButtonTextActionButtonTextCheckBoxText(
        "T", "M", "Cancel", "Ok", std::string("box"), [&](bool c) { states.push_back(c), ++actions; }, nullptr);
    window_->addSubview(p);
    // (568 - 215) / 2 = 176.5 from the top, and 320 - 40 = 280 wide.
    EXPECT_EQ((platform::Rect{20, 176.5, 280, 215}), p->dialog()->frame());
    EXPECT_EQ((platform::Rect{0, 0, 320, 568}), p->frame());
    // At y 40 the tap is well above the dialog's top edge, so it hits only the full-screen view.
    platform::EventInjector::tap({160, 40});  // the dimmed background
    EXPECT_EQ(window_, p->superview());
    // Compares the encoded picture, so the test notices what is drawn rather than which image
    // object is held. Two taps must bring back the very same bytes.
    auto pixels = [&] { return p->checkBoxImageView()->image()->pngData(); };
    ASSERT_NE(nullptr, p->checkBoxImageView()->image());
    const auto unticked = pixels();
    p->clickCheckBox();
    EXPECT_TRUE(p->checked());
    EXPECT_NE(unticked, pixels());
    p->clickCheckBox();
    EXPECT_FALSE(p->checked());
    EXPECT_EQ(unticked, pixels());
    p->clickCancelButton();  // no cancel block: still closes
    EXPECT_EQ(nullptr, p->superview());
    // Only the action button's block counts, so neither the background tap nor the cancel may have
    // raised this.
    EXPECT_EQ(0, actions);
}

}  // namespace
