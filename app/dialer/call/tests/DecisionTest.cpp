// What becomes of a call: maintenance code, first-call offer, region question, chooser,
// free call or normal call, and the pending record each leaves.
#include "CallPathFixture.h"

#include "app/dialer/call/TestSupport.h"
#include "app/net/relogin/CommnonLoginViewController.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/EventInjector.h"

namespace {

// The values index the table in name(), so both lists must keep the same order.
enum class Outcome { Nothing, TestCommand, Offer, RegionAlert, Chooser, FreeCall, Normal, Clipboard };

// Lets a failed comparison print words such as "Chooser" in place of a bare enum number.
const char* name(Outcome o) {
    static const char* names[] = {"Nothing", "TestCommand", "Offer",  "RegionAlert",
                                  "Chooser", "FreeCall",    "Normal", "Clipboard"};
    return names[static_cast<int>(o)];
}

// Works out what became of a call from the traces it leaves: a view on the screen, a started free
// call, an opened link or an alert.
class DecisionTest : public CallPathTest {
protected:
    // The first match wins, so a view on the screen hides any call recorded beside it, and a free
    // call hides a link. Alerts come last and are told apart by title; one with an unfamiliar
    // title counts as Nothing. The recorded calls must therefore be reset between cases, or an old
    // link would be taken for the new result.
    Outcome outcome() const {
        if (shown<VoipFirstCallView>()) return Outcome::Offer;
        if (shown<VoipCallPopUpView>()) return Outcome::Chooser;
        if (!VoipCallStarter::startedForTesting().empty()) return Outcome::FreeCall;
        if (!links().empty()) return Outcome::Normal;
        if (auto a = alert()) {
            if (a->title() == "testSupport") return Outcome::TestCommand;
            if (a->title() == platform::L("您拨打的是一个国内号码吗?")) return Outcome::RegionAlert;
            // The title may be in either language, so a fragment of each is looked for.
            if (a->title().find("clipboard") != std::string::npos || a->title().find("剪贴板") != std::string::npos)
                return Outcome::Clipboard;
        }
        return Outcome::Nothing;
    }
    void clearScreen() {
        closeAlerts();
        // Walks a copy of the list, because removing a view changes the parent's own list during
        // the loop.
        for (auto view : std::vector(root->view()->subviews())) view->removeFromSuperview();
    }
};

}  // namespace

// Runs each row from a fresh state and compares the outcome, the pending record, the chooser's
// contents and the pass flag. The rows are independent: a flag that one call sets is removed
// before the next row, and a row that needs it names it in onceKeys.
TEST_F(DecisionTest, DecisionTable) {
    // The first group of fields is the state before the call, and the rest is what must follow it.
    // The defaults stand for no pending record, no chooser, no pass and no flag to look for. An
    // empty chooserNumber means that the chooser must hold the number just as it was given.
    struct Case {
        const char* what;
        bool loggedIn, voipOn, ad, abroad, offerAnswered;
        std::vector<const char*> onceKeys;  // further user-defaults flags set beforehand
        bool developer, callKey;
        const char* number;
        Outcome expected;
        std::string pending = "(none)";
        int chooserType = -1;
        std::string chooserNumber = "";
        bool voipPass = false;
        const char* setsKey = nullptr;
    };
    // Serves the last row, where "139 1234 5000" must be recognised as this entry despite its
    // spaces and missing country code. The key is not among those removed in the loop, so setting
    // it once is enough.
    UserDefaultsManager::setObjectForKey(platform::Value("+8613912345000\n"), "SERVER_NUMBERS_FOR_FREE_CALL");
    // Several rows come in pairs that differ in one condition. For 13900000001 the first call
    // shows a chooser of type 2 and sets VOIP_CALL_ERROR_XINJIANG; with that flag set beforehand
    // the same number is dialled normally with the pass. A later row adds an advertisement to the
    // second state, and the chooser shows again.
    const std::vector<Case> cases = {
        {"first call offer", false, false, false, false, false, {}, false, false, "13800138000", Outcome::Offer},
        {"no offer for a foreign number",
         false,
         false,
         false,
         false,
         false,
         {},
         false,
         false,
         "+85221234567",
         Outcome::Normal,
         "+85221234567"},
        {"no offer with free calls set up",
         true,
         true,
         false,
         false,
         false,
         {},
         false,
         false,
         "13800138000",
         Outcome::Chooser,
         "(none)",
         0},
        {"maintenance code", false, false, false, false, true, {}, true, true, "#*8619*#8477", Outcome::TestCommand},
        {"code with the switch off",
         false,
         false,
         false,
         false,
         true,
         {},
         false,
         true,
         "#*8619*#8477",
         Outcome::Clipboard},
        {"code not from the call key",
         false,
         false,
         false,
         false,
         true,
         {},
         true,
         false,
         "#*8619*#8477",
         Outcome::Clipboard},
        {"abroad, free calls on", true, true, false, true, true, {}, false, false, "13800138000", Outcome::RegionAlert},
        {"abroad, +86 skips the question",
         true,
         true,
         false,
         true,
         true,
         {},
         false,
         false,
         "+8613800138000",
         Outcome::Chooser,
         "(none)",
         0},
        {"abroad, logged in, not yet asked",
         true,
         false,
         false,
         true,
         true,
         {},
         false,
         false,
         "13800138000",
         Outcome::RegionAlert},
        {"abroad, IP prefix skips the question",
         true,
         false,
         false,
         true,
         true,
         {},
         false,
         false,
         "1795113800138000",
         Outcome::Normal,
         "1795113800138000"},
        {"abroad, asked before",
         true,
         false,
         false,
         true,
         true,
         {"VOIP_CALL_OVERSEA_REMIND"},
         false,
         false,
         "13800138000",
         Outcome::Normal,
         "13800138000"},
        {"abroad, not logged in",
         false,
         false,
         false,
         true,
         true,
         {},
         false,
         false,
         "13800138000",
         Outcome::Normal,
         "13800138000"},
        {"free calls off",
         true,
         false,
         false,
         false,
         true,
         {},
         false,
         false,
         "13800138000",
         Outcome::Normal,
         "13800138000"},
        {"class 0", true, true, false, false, true, {}, false, false, "13800138000", Outcome::Chooser, "(none)", 0},
        {"class 1", true, true, false, false, true, {}, false, false, "17012345678", Outcome::Chooser, "(none)", 1},
        {"class 4", true, true, false, false, true, {}, false, false, "12345678", Outcome::Chooser, "(none)", 4},
        {"class 6 passes",
         true,
         true,
         false,
         false,
         true,
         {},
         false,
         false,
         "123456",
         Outcome::Normal,
         "123456",
         -1,
         "",
         true},
        {"class 2 the first time",
         true,
         true,
         false,
         false,
         true,
         {},
         false,
         false,
         "13900000001",
         Outcome::Chooser,
         "(none)",
         2,
         "",
         false,
         "VOIP_CALL_ERROR_XINJIANG"},
        {"class 2 again",
         true,
         true,
         false,
         false,
         true,
         {"VOIP_CALL_ERROR_XINJIANG"},
         false,
         false,
         "13900000001",
         Outcome::Normal,
         "13900000001",
         -1,
         "",
         true},
        {"class 3 the first time",
         true,
         true,
         false,
         false,
         true,
         {},
         false,
         false,
         "+85221234567",
         Outcome::Chooser,
         "(none)",
         3,
         "",
         false,
         "VOIP_CALL_ERROR_OVERSEA"},
        {"class 3 again",
         true,
         true,
         false,
         false,
         true,
         {"VOIP_CALL_ERROR_OVERSEA"},
         false,
         false,
         "+85221234567",
         Outcome::Normal,
         "+85221234567",
         -1,
         "",
         true},
        {"class 5 the first time",
         true,
         true,
         false,
         false,
         true,
         {},
         false,
         false,
         "4008123123",
         Outcome::Chooser,
         "(none)",
         5,
         "",
         false,
         "VOIP_CALL_SERVICE"},
        {"class 5 again",
         true,
         true,
         false,
         false,
         true,
         {"VOIP_CALL_SERVICE"},
         false,
         false,
         "4008123123",
         Outcome::Normal,
         "4008123123",
         -1,
         "",
         true},
        {"advertisement alone",
         false,
         false,
         true,
         false,
         true,
         {},
         false,
         false,
         "13800138000",
         Outcome::Chooser,
         "(none)",
         6},
        {"advertisement shows the chooser anyway",
         true,
         true,
         true,
         false,
         true,
         {"VOIP_CALL_ERROR_XINJIANG"},
         false,
         false,
         "13900000001",
         Outcome::Chooser,
         "(none)",
         2},
        {"free service list",
         true,
         true,
         false,
         false,
         true,
         {},
         false,
         false,
         "139 1234 5000",
         Outcome::Chooser,
         "(none)",
         0,
         "+8613912345000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clearScreen();
        resetCallPath();
        CallLog::clearPendingCallLog();
        // Calls set some of these flags themselves. Without the removal, the flag left by "class 3
        // the first time" would still be there for the rows after it.
        for (const char* key :
             {"ZUVI_USER_HAS_LOGIN", "IS_VOIP_ON", "inter_roaming", "VOIP_FIRST_CALL", "VOIP_CALL_OVERSEA_REMIND",
              "VOIP_CALL_ERROR_XINJIANG", "VOIP_CALL_ERROR_OVERSEA", "VOIP_CALL_SERVICE"})
            UserDefaultsManager::removeObjectForKey(key);
        set("ZUVI_USER_HAS_LOGIN", c.loggedIn);
        set("IS_VOIP_ON", c.voipOn);
        set("inter_roaming", c.abroad);
        set("VOIP_FIRST_CALL", c.offerAnswered);
        for (const char* key : c.onceKeys) set(key);
        if (c.ad) CallCommercialManager::instance().setCommercialForTesting("an advertisement");
        // Set for each row, false included, so that the switch from the maintenance-code row does
        // not stay on for the next one.
        AppConfiguration::setDeveloperCommandsEnabled(c.developer);

        // The entry point matters for the maintenance code: with the switch on, the same text
        // gives TestCommand from the call key but Clipboard through makeCall.
        if (c.callKey)
            calls().makeCallFromCallKey(record(c.number));
        else
            calls().makeCall(record(c.number));
        settle();

        // Compares the text, not the pointers, and a failure shows both names.
        EXPECT_STREQ(name(c.expected), name(outcome()));
        EXPECT_EQ(c.pending, pendingNumber());
        if (auto chooser = shown<VoipCallPopUpView>()) {
            EXPECT_EQ(c.chooserType, chooser->type());
            // The free-call button must be enabled for types 0, 1 and 4 and disabled for 2, 3, 5
            // and 6.
            EXPECT_EQ(c.chooserType != 2 && c.chooserType != 3 && c.chooserType != 5 && c.chooserType != 6,
                      chooser->freeCallEnabled());
            // In most rows this is the number as dialled; in the free service row "139 1234 5000"
            // must have become "+8613912345000".
            EXPECT_EQ(c.chooserNumber.empty() ? std::string(c.number) : c.chooserNumber,
                      chooser->callLog()->number.value_or(""));
        }
        // Tells apart two ways to a normal call: 123456 goes through the free-call check and gets
        // the pass, while a call with free calls off gets none.
        EXPECT_EQ(c.voipPass, calls().voipPass());
        if (c.setsKey) EXPECT_TRUE(UserDefaultsManager::boolValueForKey(c.setsKey));
        // Showing the chooser does not count as placing a free call; no row goes as far as
        // pressing its button.
        EXPECT_FALSE(ZVCallActionController::freeCallPlaced());
    }
}

// Presses each chooser button in turn without resetting the call path, so the lists of links and
// started calls grow through the test and the expected counts are running totals.
TEST_F(DecisionTest, ChooserButtons) {
    set("ZUVI_USER_HAS_LOGIN");
    set("IS_VOIP_ON");
    offerAnswered();
    int cancels = 0;
    int observer = 0;
    // The address of the local variable only identifies the registration for its removal. The
    // block counts into a local as well, so the registration must not outlive the test.
    platform::NotificationCenter::defaultCenter().addObserver(&observer, N_CANCEL_CALL_CLICK, nullptr,
                                                              [&](const platform::Notification&) { ++cancels; });
    // Places the call and returns the chooser it led to, or null when none came up.
    auto chooserFor = [&](const char* number, bool gesture) {
        if (gesture)
            calls().makeGestureCall(record(number));
        else
            calls().makeCall(record(number));
        settle();
        return shown<VoipCallPopUpView>();
    };

    // Free call: the number as completed in the chooser, with its pending record.
    auto chooser = chooserFor("12345678", false);
    ASSERT_NE(nullptr, chooser);
    // The number passed here replaces the dialled 12345678, both in the started call and in the
    // pending record. There is no settle() before the checks, so the press itself must do all the
    // work.
    chooser->pressFreeCall("02112345678");
    EXPECT_EQ(std::vector<std::string>{"02112345678"}, VoipCallStarter::startedForTesting());
    EXPECT_EQ("02112345678", pendingNumber());
    EXPECT_TRUE(ZVCallActionController::freeCallPlaced());
    EXPECT_EQ(nullptr, shown<VoipCallPopUpView>());

    // Normal call: the number as first given, through the dialler.
    chooserFor("13800138000", false)->pressNormalCall();
    // The single link shows that the free call before it did not go through the dialler.
    EXPECT_EQ(std::vector<std::string>{"tel://13800138000"}, links());
    // The flag was true after the free call, so the normal call must have cleared it.
    EXPECT_FALSE(ZVCallActionController::freeCallPlaced());

    // Cancel: only a gesture call tells the dial pad.
    chooserFor("13800138000", false)->pressCancel();
    EXPECT_EQ(0, cancels);
    chooserFor("13800138000", true)->pressCancel();
    EXPECT_EQ(1, cancels);
    // Still the one link from the normal call: neither cancel dialled anything.
    EXPECT_EQ(1u, links().size());

    // Invite: the sheet for the number.
    chooserFor("13800138000", false)->pressInvite();
    auto share = shown<VoipShareAllView>();
    ASSERT_NE(nullptr, share);
    EXPECT_EQ("13800138000", share->msgPhone());
    EXPECT_EQ("dial_view", share->fromWhere());

    // Free calls switched off meanwhile: the free-call button places a normal call.
    chooser = chooserFor("13800138001", false);
    set("IS_VOIP_ON", false);
    chooser->pressFreeCall("13800138001");
    // The second link is the fallback call; the free-call button must look at the switch again
    // when pressed, since it was on when the chooser opened.
    EXPECT_EQ(2u, links().size());
    platform::NotificationCenter::defaultCenter().removeObserver(&observer);
}

// Goes through the offer three times: accepted while logged in, declined, and accepted while
// logged out. Each way must set VOIP_FIRST_CALL.
TEST_F(DecisionTest, FirstCallOffer) {
    // Logged in, in mainland China: "start now" places the free call at once.
    set("ZUVI_USER_HAS_LOGIN");
    calls().makeCall(record("13800138000"));
    settle();
    ASSERT_NE(nullptr, shown<VoipFirstCallView>());
    // Accepting also turns free calls on and goes straight to the call, so no chooser may come
    // between.
    shown<VoipFirstCallView>()->pressRegister();
    settle();
    EXPECT_EQ(nullptr, shown<VoipCallPopUpView>());
    EXPECT_EQ(std::vector<std::string>{"13800138000"}, VoipCallStarter::startedForTesting());
    EXPECT_EQ("13800138000", pendingNumber());
    EXPECT_TRUE(ZVCallActionController::freeCallPlaced());
    EXPECT_TRUE(UserDefaultsManager::boolValueForKey("IS_VOIP_ON"));
    EXPECT_TRUE(UserDefaultsManager::boolValueForKey("VOIP_FIRST_CALL"));

    // The offer is never shown again; "not interested" dials normally.
    resetCallPath();
    set("IS_VOIP_ON", false);
    set("VOIP_FIRST_CALL", false);
    // Both flags had to be put back first: accepting the offer set them, and a logged-in user with
    // free calls on gets the chooser in place of the offer.
    calls().makeCall(record("13800138000"));
    settle();
    shown<VoipFirstCallView>()->pressNoInterest();
    EXPECT_EQ(std::vector<std::string>{"tel://13800138000"}, links());
    EXPECT_TRUE(UserDefaultsManager::boolValueForKey("VOIP_FIRST_CALL"));

    // Not logged in: the login opens and the call is dropped.
    resetCallPath();
    set("ZUVI_USER_HAS_LOGIN", false);
    set("VOIP_FIRST_CALL", false);
    calls().makeCall(record("13800138000"));
    settle();
    shown<VoipFirstCallView>()->pressRegister();
    // The login page may take a while to reach the top of the navigation stack, so the test waits
    // for it by type.
    ASSERT_TRUE(platform::pumpUntil([&] {
        return std::dynamic_pointer_cast<CommnonLoginViewController>(navigation->topViewController()) != nullptr;
    }));
    // Gives a late call the time to appear; checking for empty lists at once could pass too early.
    settle();
    EXPECT_TRUE(links().empty());
    EXPECT_TRUE(VoipCallStarter::startedForTesting().empty());
    EXPECT_TRUE(UserDefaultsManager::boolValueForKey("VOIP_FIRST_CALL"));
}

// Follows both answers to the region question, first with free calls on and then with them off,
// where "yes" leads to a second question.
TEST_F(DecisionTest, RegionQuestionAnswers) {
    abroad();
    offerAnswered();
    set("ZUVI_USER_HAS_LOGIN");
    set("IS_VOIP_ON");
    // "No" dials at once, without the free-call check.
    calls().makeCall(record("13800138000"));
    settle();
    ASSERT_TRUE(platform::EventInjector::tapAlertButton(platform::L("否")));
    // Read straight after the tap, so the call must be placed within the button's action.
    EXPECT_EQ(std::vector<std::string>{"tel://13800138000"}, links());
    EXPECT_EQ(nullptr, shown<VoipCallPopUpView>());
    // "Yes" goes on to the chooser.
    calls().makeCall(record("13800138000"));
    // With free calls on, the earlier "no" does not silence the question: the same number has to
    // bring it up again.
    settle();
    ASSERT_TRUE(platform::EventInjector::tapAlertButton(platform::L("是")));
    settle();
    EXPECT_NE(nullptr, shown<VoipCallPopUpView>());

    // Free calls off: agreeing once offers to turn them on, which starts a free call
    // without a pending record.
    resetCallPath();
    // The calls above may have left a pending record; it is cleared so that "(none)" further down
    // speaks for this call alone.
    CallLog::clearPendingCallLog();
    // The chooser opened by the "yes" above is still on the root view.
    for (auto view : std::vector(root->view()->subviews())) view->removeFromSuperview();
    set("IS_VOIP_ON", false);
    calls().makeCall(record("13800138000"));
    settle();
    ASSERT_TRUE(platform::EventInjector::tapAlertButton(platform::L("是")));
    // The flag is set by the first "yes" alone, before the second question has been answered.
    EXPECT_TRUE(UserDefaultsManager::boolValueForKey("VOIP_CALL_OVERSEA_REMIND"));
    ASSERT_NE(nullptr, alert());
    EXPECT_EQ(platform::L("打回国很贵哦！要开启免费电话吗？"), alert()->title());
    ASSERT_TRUE(platform::EventInjector::tapAlertButton(platform::L("要")));
    settle();
    EXPECT_TRUE(UserDefaultsManager::boolValueForKey("IS_VOIP_ON"));
    EXPECT_EQ(std::vector<std::string>{"13800138000"}, VoipCallStarter::startedForTesting());
    EXPECT_EQ("(none)", pendingNumber());
    // A free call started from this question differs from one started in the chooser: it leaves
    // neither the pending record nor the placed flag.
    EXPECT_FALSE(ZVCallActionController::freeCallPlaced());
    // Asked once only: the next call dials normally.
    set("IS_VOIP_ON", false);
    // Free calls are off again, as they were when the question came up, so only
    // VOIP_CALL_OVERSEA_REMIND can keep it away now. The single link expected below also shows
    // that the free call opened none.
    calls().makeCall(record("13800138002"));
    settle();
    EXPECT_EQ(std::vector<std::string>{"tel://13800138002"}, links());
}

// The pass given to one call must be gone by the next, even when the next never reaches the check
// that sets it. The link scheme shows it: a call with the pass opens telprompt, one without it
// opens tel.
TEST_F(DecisionTest, EveryCallStartsWithoutThePreviousPass) {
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
    // Had the pass from 123456 survived, the second link would be a telprompt one too. The links
    // are compared in the order in which they were opened.
    EXPECT_EQ((std::vector<std::string>{"telprompt://123456", "tel://13800138000"}), links());
}

// An empty number must stop before a record is made: nothing is noted as placed, and no view, link
// or alert appears even after settling.
TEST_F(DecisionTest, EmptyNumberDoesNothing) {
    calls().makeCallWithNumber("");
    settle();
    EXPECT_TRUE(ZVCallActionController::placedForTesting().empty());
    EXPECT_EQ(Outcome::Nothing, outcome());
}
