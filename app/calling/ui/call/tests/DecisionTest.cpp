// What becomes of a call: maintenance code, first-call offer, region question, chooser,
// free call or normal call, and the pending record each leaves.
#include "CallPathFixture.h"

#include "app/account/ui/share/VoipShareAllView.h"
#include "app/calling/ui/popups/VoipLandlineAddZoneView.h"
#include "app/calling/ui/popups/VoipSystemInpuField.h"
#include "app/calling/ui/call/TestSupport.h"
#include "app/account/ui/login/CommnonLoginViewController.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/EventInjector.h"

namespace {

// Several traces can exist at once, such as a link and an alert; outcome() settles on one by a
// fixed order of checks.
enum class Outcome { Nothing, TestCommand, Offer, RegionAlert, Chooser, FreeCall, Normal, Clipboard };

const char* name(Outcome o) {
    // Indexed by the enum's value, so the list must keep the order of Outcome and grow with it; a
    // missing entry would mean a read past the end.
    static const char* names[] = {"Nothing", "TestCommand", "Offer",  "RegionAlert",
                                  "Chooser", "FreeCall",    "Normal", "Clipboard"};
    return names[static_cast<int>(o)];
}

class DecisionTest : public CallPathTest {
protected:
    // The first match wins: views, then free calls, then links, then alerts. Free calls and links
    // are history and not screen state, so they must be cleared before a call whose outcome is
    // asked for, or an earlier call answers in its place.
    Outcome outcome() const {
        if (shown<VoipFirstCallView>()) return Outcome::Offer;
        if (shown<VoipCallPopUpView>()) return Outcome::Chooser;
        if (!freeCallsStarted.empty()) return Outcome::FreeCall;
        if (!links().empty()) return Outcome::Normal;
        // Reached only when nothing was dialled. An alert whose title is not recognised counts as
        // Nothing.
        if (auto a = alert()) {
            if (a->title() == "testSupport") return Outcome::TestCommand;
            if (a->title() == platform::L("您拨打的是一个国内号码吗?")) return Outcome::RegionAlert;
            // The title is localized, so a word from either language is accepted.
            if (a->title().find("clipboard") != std::string::npos || a->title().find("剪贴板") != std::string::npos)
                return Outcome::Clipboard;
        }
        return Outcome::Nothing;
    }
    // Calls `number` and takes up the first-call offer it brings.
    void takeUpOffer(const char* number) {
        // Needs VOIP_FIRST_CALL unset and a number that brings the offer. The offer appears only
        // after the wait, hence the settle before looking for it. The assertion below ends just
        // this helper, so the calling test goes on and fails at its own checks.
        calls().makeCall(record(number));
        settle();
        auto offer = shown<VoipFirstCallView>();
        ASSERT_NE(nullptr, offer);
        offer->startRegister();
        settle();
    }
    void clearScreen() {
        closeAlerts();
        // Walks a copy of the list, because removing a view changes the subviews being iterated.
        for (auto view : std::vector(root->view()->subviews())) view->removeFromSuperview();
    }
};

// What is set before a call: the user-defaults flags, an advertisement, the developer
// switch, and whether the call comes from the call key.
struct DecisionSetup {
    // offerAnswered starts as true so that rows on other subjects are not stopped by the
    // first-call offer. Rows use designated initializers, which must name the fields in the order
    // declared here.
    bool loggedIn = false, voipOn = false, ad = false, abroad = false, offerAnswered = true;
    std::vector<const char*> onceKeys;  // further user-defaults flags set beforehand
    bool developer = false, callKey = false;
};

// The helpers below fill this by position, so a field added in the middle shifts their arguments.
struct DecisionCase {
    const char* what;
    DecisionSetup setup;
    const char* number;
    Outcome expected;
    std::string pending = "(none)";
    // Type and number are compared only when a chooser is on screen, so -1 is never checked
    // against anything.
    int chooserType = -1;
    // Empty means the chooser must show the number exactly as it was dialled.
    std::string chooserNumber = "";
    bool voipPass = false;
    // A flag that the call itself has to leave set, or null when none is expected.
    const char* setsKey = nullptr;
};

// A normal call with its pending record; passed on by the free-call check when `passed`.
DecisionCase normalCall(const char* what, DecisionSetup setup, const char* number, bool passed = false) {
    // The number is used twice, as the one dialled and as the one expected in the pending record,
    // so this suits only numbers that go out unchanged.
    return {what, std::move(setup), number, Outcome::Normal, number, -1, "", passed};
}
// The chooser of `type`, no pending record yet.
DecisionCase chooserOf(const char* what, DecisionSetup setup, const char* number, int type,
                       const char* setsKey = nullptr, std::string chooserNumber = "") {
    return {what, std::move(setup), number, Outcome::Chooser, "(none)", type, std::move(chooserNumber), false, setsKey};
}

}  // namespace

// Each row starts from cleared state, places one call and stops at the first thing the user would
// see. No button is pressed, so what a chooser or alert leads to is left to the tests further
// down.
TEST_F(DecisionTest, DecisionTable) {
    // Stays in force for the whole table, as no row removes it. The last row dials "139 1234 5000"
    // and still gets the chooser with "+8613912345000": spaces and the missing country code do not
    // prevent the match, and the chooser takes the number in the list's form.
    UserDefaultsManager::setObjectForKey(platform::Value("+8613912345000\n"), "SERVER_NUMBERS_FOR_FREE_CALL");
    const DecisionSetup fresh{.offerAnswered = false};
    const DecisionSetup on{.loggedIn = true, .voipOn = true}, away{.loggedIn = true, .abroad = true};
    // Starts a row as if the notice behind `key` had already been shown, for the "again" rows.
    auto onOnce = [&](const char* key) {
        DecisionSetup s = on;
        s.onceKeys = {key};
        return s;
    };
    const char* const mobile = "13800138000";
    // Taken as a command only with both the developer switch and the call key. Each of the two
    // rows after the successful one lacks one of these, and the code then ends on the clipboard
    // like other numbers with * or #.
    const char* const code = "#*8619*#8477";
    // The "first time" and "again" rows belong together. With free calls on, 13900000001 brings
    // chooser type 2 and sets VOIP_CALL_ERROR_XINJIANG; with that flag already set the same number
    // is dialled normally and voipPass is true. Types 3 and 5 follow the same pattern with their
    // own flags, whereas 123456 passes without any chooser. When an advertisement is served, the
    // chooser appears even for the flagged number, still as type 2.
    const std::vector<DecisionCase> cases = {
        {"first call offer", fresh, mobile, Outcome::Offer},
        normalCall("no offer for a foreign number", fresh, "+85221234567"),
        chooserOf("no offer with free calls set up", {.loggedIn = true, .voipOn = true, .offerAnswered = false}, mobile,
                  0),
        {"maintenance code", {.developer = true, .callKey = true}, code, Outcome::TestCommand},
        {"code with the switch off", {.callKey = true}, code, Outcome::Clipboard},
        {"code not from the call key", {.developer = true}, code, Outcome::Clipboard},
        {"abroad, free calls on", {.loggedIn = true, .voipOn = true, .abroad = true}, mobile, Outcome::RegionAlert},
        chooserOf("abroad, +86 skips the question", {.loggedIn = true, .voipOn = true, .abroad = true},
                  "+8613800138000", 0),
        {"abroad, logged in, not yet asked", away, mobile, Outcome::RegionAlert},
        normalCall("abroad, IP prefix skips the question", away, "1795113800138000"),
        normalCall("abroad, asked before", {.loggedIn = true, .abroad = true, .onceKeys = {"VOIP_CALL_OVERSEA_REMIND"}},
                   mobile),
        normalCall("abroad, not logged in", {.abroad = true}, mobile),
        normalCall("free calls off", {.loggedIn = true}, mobile),
        chooserOf("class 0", on, mobile, 0),
        chooserOf("class 1", on, "17012345678", 1),
        chooserOf("class 4", on, "12345678", 4),
        normalCall("class 6 passes", on, "123456", true),
        chooserOf("class 2 the first time", on, "13900000001", 2, "VOIP_CALL_ERROR_XINJIANG"),
        normalCall("class 2 again", onOnce("VOIP_CALL_ERROR_XINJIANG"), "13900000001", true),
        chooserOf("class 3 the first time", on, "+85221234567", 3, "VOIP_CALL_ERROR_OVERSEA"),
        normalCall("class 3 again", onOnce("VOIP_CALL_ERROR_OVERSEA"), "+85221234567", true),
        chooserOf("class 5 the first time", on, "4008123123", 5, "VOIP_CALL_SERVICE"),
        normalCall("class 5 again", onOnce("VOIP_CALL_SERVICE"), "4008123123", true),
        chooserOf("advertisement alone", {.ad = true}, mobile, 6),
        chooserOf("advertisement shows the chooser anyway",
                  {.loggedIn = true, .voipOn = true, .ad = true, .onceKeys = {"VOIP_CALL_ERROR_XINJIANG"}},
                  "13900000001", 2),
        chooserOf("free service list", on, "139 1234 5000", 0, nullptr, "+8613912345000"),
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Alerts are closed before the records are cleared, so whatever their handlers do is wiped
        // as well.
        clearScreen();
        resetCallPath();
        CallLog::clearPendingCallLog();
        // The calls set some of these flags themselves, for example VOIP_CALL_SERVICE in the first
        // class 5 row. Removing them keeps a row's result independent of its place in the table.
        for (const char* key :
             {"ZUVI_USER_HAS_LOGIN", "IS_VOIP_ON", "inter_roaming", "VOIP_FIRST_CALL", "VOIP_CALL_OVERSEA_REMIND",
              "VOIP_CALL_ERROR_XINJIANG", "VOIP_CALL_ERROR_OVERSEA", "VOIP_CALL_SERVICE"})
            UserDefaultsManager::removeObjectForKey(key);
        set("ZUVI_USER_HAS_LOGIN", c.setup.loggedIn);
        set("IS_VOIP_ON", c.setup.voipOn);
        set("inter_roaming", c.setup.abroad);
        set("VOIP_FIRST_CALL", c.setup.offerAnswered);
        for (const char* key : c.setup.onceKeys) set(key);
        // This and the developer switch must follow resetCallPath(), which turns the advertisement
        // off and restores the configuration's defaults.
        serveAd = c.setup.ad;
        AppConfiguration::setDeveloperCommandsEnabled(c.setup.developer);

        if (c.setup.callKey)
            calls().makeCallFromCallKey(record(c.number));
        else
            calls().makeCall(record(c.number));
        settle();

        // Compares names and not enum values, so a failure prints readable words.
        EXPECT_STREQ(name(c.expected), name(outcome()));
        EXPECT_EQ(c.pending, pendingNumber());
        if (auto chooser = shown<VoipCallPopUpView>()) {
            EXPECT_EQ(c.chooserType, chooser->type());
            // Among the types in the table, 0, 1 and 4 leave the free-call button enabled; 2, 3, 5
            // and 6 do not.
            EXPECT_EQ(c.chooserType != 2 && c.chooserType != 3 && c.chooserType != 5 && c.chooserType != 6,
                      chooser->freeCallEnabled());
            EXPECT_EQ(c.chooserNumber.empty() ? std::string(c.number) : c.chooserNumber,
                      chooser->callLog()->number.value_or(""));
        }
        // True only in the rows where the free-call check ran and let the call go on as a normal
        // one.
        EXPECT_EQ(c.voipPass, calls().voipPass());
        if (c.setsKey) EXPECT_TRUE(UserDefaultsManager::boolValueForKey(c.setsKey));
        // Showing the chooser is not yet placing a call, so this holds for every row.
        EXPECT_FALSE(ZVCallActionController::freeCallPlaced());
    }
}

// The parts share one history without a reset between them: link and cancel counts add up, so the
// numbers expected later include the earlier parts.
TEST_F(DecisionTest, ChooserButtons) {
    set("ZUVI_USER_HAS_LOGIN");
    set("IS_VOIP_ON");
    offerAnswered();
    int cancels = 0;
    int observer = 0;
    // The address of `observer` serves only as the token for removal. The handler refers to a
    // local counter, so it has to be removed before the test returns.
    platform::NotificationCenter::defaultCenter().addObserver(&observer, N_CANCEL_CALL_CLICK, nullptr,
                                                              [&](const platform::Notification&) { ++cancels; });
    // Returns null if no chooser came up; several uses below call straight through the result.
    auto chooserFor = [&](const char* number, bool gesture) {
        if (gesture)
            calls().makeGestureCall(record(number));
        else
            calls().makeCall(record(number));
        settle();
        return shown<VoipCallPopUpView>();
    };

    // Free call: the number as completed in the chooser's area-code pop-up, with its pending
    // record.
    auto chooser = chooserFor("12345678", false);
    ASSERT_NE(nullptr, chooser);
    // 12345678 is a class 4 number without an area code, so the button opens the area-code pop-up
    // before any call is made.
    chooser->judgeOnClickFreeCallButton();
    settle();
    auto zone = chooser->zoneView();
    ASSERT_NE(nullptr, zone);
    // The chooser is only hidden while the pop-up is open; it leaves the page once the call is
    // placed.
    EXPECT_TRUE(chooser->isHidden());
    // The typed 021 is put before 12345678, giving 02112345678 for both the free call and its
    // pending record.
    zone->numberField()->setText("021");
    zone->fieldChange();
    zone->sureButtonAction();
    settle();
    EXPECT_EQ(nullptr, zone->superview());
    EXPECT_EQ(std::vector<std::string>{"02112345678"}, freeCallsStarted);
    EXPECT_EQ("02112345678", pendingNumber());
    EXPECT_TRUE(ZVCallActionController::freeCallPlaced());
    EXPECT_EQ(nullptr, shown<VoipCallPopUpView>());

    // Normal call: the number as first given, through the dialler.
    chooserFor("13800138000", false)->onClickNormalCallButton();
    // Checked without a settle: the button hands over the link at once.
    EXPECT_EQ(std::vector<std::string>{"tel://13800138000"}, links());
    // The free call above left this true, so the normal call has to clear it.
    EXPECT_FALSE(ZVCallActionController::freeCallPlaced());

    // Cancel: only a gesture call tells the dial pad.
    chooserFor("13800138000", false)->removeShareView();
    settle();
    EXPECT_EQ(0, cancels);
    chooserFor("13800138000", true)->removeShareView();
    settle();
    EXPECT_EQ(1, cancels);
    // Still the single link of the normal call; neither cancelled call dialled.
    EXPECT_EQ(1u, links().size());

    // Invite: the sheet for the number.
    chooserFor("13800138000", false)->onClickInviteButton();
    auto share = shown<VoipShareAllView>();
    ASSERT_NE(nullptr, share);
    EXPECT_EQ("13800138000", share->msgPhone());
    EXPECT_EQ("dial_view", share->fromWhere());

    // Free calls switched off meanwhile: the free-call button places a normal call.
    chooser = chooserFor("13800138001", false);
    set("IS_VOIP_ON", false);
    // The setting is looked at when the button is pressed, not when the chooser was shown: it was
    // on then and is off now.
    chooser->judgeOnClickFreeCallButton();
    settle();
    EXPECT_EQ(2u, links().size());
    platform::NotificationCenter::defaultCenter().removeObserver(&observer);
}

// Goes through the three ways out of the offer: taken up while logged in, declined, and taken up
// without a login. Each of them sets VOIP_FIRST_CALL, so even a dropped call uses up the offer.
TEST_F(DecisionTest, FirstCallOffer) {
    // Logged in, in mainland China: "start now" places the free call at once.
    set("ZUVI_USER_HAS_LOGIN");
    takeUpOffer("13800138000");
    EXPECT_EQ(nullptr, shown<VoipCallPopUpView>());
    EXPECT_EQ(std::vector<std::string>{"13800138000"}, freeCallsStarted);
    EXPECT_EQ("13800138000", pendingNumber());
    EXPECT_TRUE(ZVCallActionController::freeCallPlaced());
    // The test never sets this flag; taking up the offer turned free calls on.
    EXPECT_TRUE(UserDefaultsManager::boolValueForKey("IS_VOIP_ON"));
    EXPECT_TRUE(UserDefaultsManager::boolValueForKey("VOIP_FIRST_CALL"));

    // The offer is never shown again; "not interested" dials normally.
    resetCallPath();
    set("IS_VOIP_ON", false);
    set("VOIP_FIRST_CALL", false);
    // resetCallPath() leaves user defaults alone, so the two flags set by the first part were put
    // back by hand. With either still set, no offer would appear.
    calls().makeCall(record("13800138000"));
    settle();
    shown<VoipFirstCallView>()->onClickNormalCallButton();
    EXPECT_EQ(std::vector<std::string>{"tel://13800138000"}, links());
    EXPECT_TRUE(UserDefaultsManager::boolValueForKey("VOIP_FIRST_CALL"));

    // Not logged in: the login opens and the call is dropped.
    resetCallPath();
    set("ZUVI_USER_HAS_LOGIN", false);
    set("VOIP_FIRST_CALL", false);
    calls().makeCall(record("13800138000"));
    settle();
    shown<VoipFirstCallView>()->startRegister();
    // Waits for the login page to reach the top of the stack, then settles, so that a call placed
    // late would still be caught by the checks below.
    ASSERT_TRUE(platform::pumpUntil([&] {
        return std::dynamic_pointer_cast<CommnonLoginViewController>(navigation->topViewController()) != nullptr;
    }));
    settle();
    EXPECT_TRUE(links().empty());
    EXPECT_TRUE(freeCallsStarted.empty());
    EXPECT_TRUE(UserDefaultsManager::boolValueForKey("VOIP_FIRST_CALL"));
}

// Taking up the offer starts that call's free call without the chooser, and only that
// call's: when it ends as a normal call, the next call asks again.
TEST_F(DecisionTest, TakenUpOfferStaysWithItsCall) {
    // Being abroad puts the region question between the taken-up offer and its free call, which
    // gives the call a way to end as a normal one.
    abroad();
    set("ZUVI_USER_HAS_LOGIN");
    takeUpOffer("13800138000");
    ASSERT_TRUE(platform::EventInjector::tapAlertButton(platform::L("否")));
    EXPECT_EQ(std::vector<std::string>{"tel://13800138000"}, links());

    // Taking up the offer has left free calls on. If its choice were still remembered, "是" would
    // start a free call for 13800138001 at once; the chooser shows that it was forgotten.
    calls().makeCall(record("13800138001"));
    settle();
    ASSERT_TRUE(platform::EventInjector::tapAlertButton(platform::L("是")));
    settle();
    EXPECT_NE(nullptr, shown<VoipCallPopUpView>());
    EXPECT_TRUE(freeCallsStarted.empty());
    EXPECT_FALSE(ZVCallActionController::freeCallPlaced());
}

// Needs VOIP_FIRST_CALL set, since otherwise the offer would come before the region question.
TEST_F(DecisionTest, RegionQuestionAnswers) {
    abroad();
    offerAnswered();
    set("ZUVI_USER_HAS_LOGIN");
    set("IS_VOIP_ON");
    // "No" dials at once, without the free-call check.
    calls().makeCall(record("13800138000"));
    settle();
    ASSERT_TRUE(platform::EventInjector::tapAlertButton(platform::L("否")));
    EXPECT_EQ(std::vector<std::string>{"tel://13800138000"}, links());
    EXPECT_EQ(nullptr, shown<VoipCallPopUpView>());
    // "Yes" goes on to the chooser.
    calls().makeCall(record("13800138000"));
    settle();
    ASSERT_TRUE(platform::EventInjector::tapAlertButton(platform::L("是")));
    settle();
    EXPECT_NE(nullptr, shown<VoipCallPopUpView>());

    // Free calls off: agreeing once offers to turn them on, which starts a free call
    // without a pending record.
    resetCallPath();
    CallLog::clearPendingCallLog();
    // The chooser from the "yes" part is still on the page and resetCallPath() does not remove
    // views.
    for (auto view : std::vector(root->view()->subviews())) view->removeFromSuperview();
    set("IS_VOIP_ON", false);
    calls().makeCall(record("13800138000"));
    settle();
    // Two alerts follow each other: this answer sets VOIP_CALL_OVERSEA_REMIND and directly raises
    // the offer to turn free calls on, so no settle is needed before reading the second title.
    ASSERT_TRUE(platform::EventInjector::tapAlertButton(platform::L("是")));
    EXPECT_TRUE(UserDefaultsManager::boolValueForKey("VOIP_CALL_OVERSEA_REMIND"));
    ASSERT_NE(nullptr, alert());
    EXPECT_EQ(platform::L("打回国很贵哦！要开启免费电话吗？"), alert()->title());
    ASSERT_TRUE(platform::EventInjector::tapAlertButton(platform::L("要")));
    settle();
    EXPECT_TRUE(UserDefaultsManager::boolValueForKey("IS_VOIP_ON"));
    EXPECT_EQ(std::vector<std::string>{"13800138000"}, freeCallsStarted);
    // Differs from a free call through the chooser, which leaves a pending record and sets
    // freeCallPlaced.
    EXPECT_EQ("(none)", pendingNumber());
    EXPECT_FALSE(ZVCallActionController::freeCallPlaced());
    // Asked once only: the next call dials normally.
    set("IS_VOIP_ON", false);
    // VOIP_CALL_OVERSEA_REMIND is now set, so with free calls off even the region question is
    // skipped.
    calls().makeCall(record("13800138002"));
    settle();
    EXPECT_EQ(std::vector<std::string>{"tel://13800138002"}, links());
}

TEST_F(DecisionTest, EveryCallStartsWithoutThePreviousPass) {
    // System version 7.1 with the confirm setting on is what makes the telprompt scheme possible,
    // and the scheme is how this test sees the pass.
    platform::Device::setSystemVersion("7.1");
    AppSettingsModel::appSettings()->setCall_confirm(true);
    offerAnswered();
    set("ZUVI_USER_HAS_LOGIN");
    set("IS_VOIP_ON");
    calls().makeCall(record("123456"));  // class 6: passed on, so confirmed
    settle();
    EXPECT_TRUE(calls().voipPass());
    // Abroad, "no": this call never reaches the free-call check.
    abroad();
    calls().makeCall(record("13800138000"));
    settle();
    ASSERT_TRUE(platform::EventInjector::tapAlertButton(platform::L("否")));
    // The first call was passed on and is confirmed through telprompt. Had its pass carried over,
    // the second link would be telprompt as well.
    EXPECT_EQ((std::vector<std::string>{"telprompt://123456", "tel://13800138000"}), links());
}

// Needs no offer flag: an empty number is expected to stop before the offer, the chooser and any
// alert known to outcome().
TEST_F(DecisionTest, EmptyNumberDoesNothing) {
    calls().makeCallWithNumber("");
    settle();
    EXPECT_TRUE(links().empty());
    EXPECT_EQ(Outcome::Nothing, outcome());
}
