// The normal call: dial rules, the IP-rule sheet and the link handed to the dialler.
#include "CallPathFixture.h"

#include "app/contacts/NumberPersonMappingModel.h"
#include "app/uikit/sheets/FennickPopUpSheet.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/EventInjector.h"

namespace {

class DialLinkTest : public CallPathTest {
protected:
    void SetUp() override {
        CallPathTest::SetUp();
        // Without this flag 13800138000 would bring up the first-call offer and no link would be
        // opened.
        offerAnswered();  // free calls stay off: every call here is a normal one
    }
    // The English text is the lookup key, so it must match the app's wording to the letter,
    // including the missing space after the first comma.
    static std::string clipboardAlert() {
        return platform::L(
            "Due to the limit of the system,the number you selected can not be dialed out directly, it is already "
            "been copied to the clipboard.");
    }
    // Presses row `index` of the sheet (kAddedCellTag, kCancelTag for the others).
    static void press(FennickPopUpSheet& sheet, int index) {
        // The sheet reads the choice from the tag of the view it is given, so a bare view will do.
        // It lives only for the length of this call.
        platform::View button;
        button.setTag(index);
        sheet.didSelectRowAtButton(button);
    }
};

}  // namespace

TEST_F(DialLinkTest, DialStrings) {
    struct Case {
        const char* number;
        // A single suggestion replaces the number without asking: 13800138000 goes out, and is
        // recorded, as 1795113800138000. The sheet tests below cover two suggestions and one while
        // roaming.
        std::vector<const char*> rules;  // suggestion numbers
        const char* version;
        bool confirmSetting;
        const char* source;
        // An empty link also expects the clipboard alert and callFromOurApp() to be false.
        std::string link;  // "" for the clipboard
        std::string pending;
        std::string clipboard = "";
    };
    // The link and the record are cleaned differently. "(010) 1234-5678" is dialled as
    // 0101234-5678, without brackets and spaces but with its hyphen, while the record keeps the
    // typed form; ",123" is cut from both. 12 is dialled on 8.0 but copied on 7.1, and 22 is
    // copied even on 8.4. The telprompt scheme needs version 7.1, the confirm setting and a call
    // from CallKey together; changing any one of them gives tel.
    const std::vector<Case> cases = {
        {"138 0013 (8000)", {}, "8.4", false, "CallKey", "tel://13800138000", "138 0013 (8000)"},
        {"(010) 1234-5678", {}, "8.4", false, "CallKey", "tel://0101234-5678", "(010) 1234-5678"},
        {"010-12345678,123", {}, "8.4", false, "CallKey", "tel://010-12345678", "010-12345678"},
        {"13800138000", {"1795113800138000"}, "8.4", false, "CallKey", "tel://1795113800138000", "1795113800138000"},
        {"*21#", {}, "8.4", false, "CallKey", "", "(none)", "*21#"},
        {"13800138000", {"13800138000#"}, "8.4", false, "CallKey", "", "(none)", "13800138000#"},
        {"12", {}, "8.0", false, "CallKey", "tel://12", "12"},
        {"12", {}, "7.1", false, "CallKey", "", "(none)", "12"},
        {"22", {}, "8.4", false, "CallKey", "", "(none)", "22"},
        {"1", {}, "8.4", false, "CallKey", "", "(none)", "1"},
        {"13800138000", {}, "7.1", true, "CallKey", "telprompt://13800138000", "13800138000"},
        {"13800138000", {}, "7.1", true, "YellowPage", "tel://13800138000", "13800138000"},
        {"13800138000", {}, "7.1", false, "CallKey", "tel://13800138000", "13800138000"},
        {"13800138000", {}, "8.4", true, "CallKey", "tel://13800138000", "13800138000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.number) + " at " + c.version);
        closeAlerts();
        resetCallPath();
        CallLog::clearPendingCallLog();
        // Emptied so that text copied by an earlier row cannot satisfy this one.
        platform::Pasteboard::general().setString("");
        platform::Device::setSystemVersion(c.version);
        AppSettingsModel::appSettings()->setCall_confirm(c.confirmSetting);
        std::vector<std::shared_ptr<RuleModel>> rules;
        for (const char* r : c.rules) rules.push_back(rule("ip", r));
        // Called for an empty list too, which replaces the previous row's suggestions.
        suggest(rules);
        // Comes after resetCallPath(), since that resets the call controller.
        ZVCallActionController::logCallFromSource(c.source);

        calls().makeCall(record(c.number));
        settle();
        EXPECT_EQ(c.link.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.link}, links());
        EXPECT_EQ(c.pending, pendingNumber());
        EXPECT_EQ(!c.link.empty(), calls().callFromOurApp());
        if (c.link.empty()) {
            EXPECT_EQ(c.clipboard, platform::Pasteboard::general().string().value_or(""));
            ASSERT_NE(nullptr, alert());
            EXPECT_EQ(clipboardAlert(), alert()->title());
        }
    }
}

// The suggestions set here answer for every number, so each later call in this test would open the
// sheet again unless something holds it back.
TEST_F(DialLinkTest, SheetOfSuggestions) {
    int appeared = 0, disappeared = 0;
    suggest({rule("IP call", "1795113800138000"), rule("Call back", "1252013800138000")});
    calls().makeCall(
        record("13800138000"), [&] { ++appeared; }, [&] { ++disappeared; });
    settle();
    auto sheet = shown<FennickPopUpSheet>();
    ASSERT_NE(nullptr, sheet);
    EXPECT_EQ(platform::L("Dialing assistant"), sheet->title().value_or(""));
    // Names and numbers alternate, so two rules fill four entries, while rowCount() counts one row
    // for each rule plus the extra one.
    EXPECT_EQ((std::vector<std::string>{"IP call", "1795113800138000", "Call back", "1252013800138000"}),
              sheet->contentArray());
    EXPECT_EQ(3, sheet->rowCount());  // two rules and "Not apply IP rules for this number"
    EXPECT_EQ(1, appeared);
    EXPECT_TRUE(links().empty());
    // Rows count from zero: 1 is the second rule, "Call back", whose number is both dialled and
    // recorded.
    press(*sheet, 1);
    EXPECT_EQ(std::vector<std::string>{"tel://1252013800138000"}, links());
    EXPECT_EQ("1252013800138000", pendingNumber());
    EXPECT_EQ(1, disappeared);

    // The extra row asks, and "Ok" excludes the number; no call either way.
    calls().releasePopupSheetBlock();
    // The callbacks were released just before and this call passes none, so `appeared` has to stay
    // at 1 although the sheet opens again.
    calls().makeCall(record("13800138001"));
    settle();
    press(*shown<FennickPopUpSheet>(), FennickPopUpSheet::kAddedCellTag);
    ASSERT_NE(nullptr, alert());
    EXPECT_EQ(platform::L("Are you sure not to apply IP rules for this number"), alert()->title());
    ASSERT_TRUE(platform::EventInjector::tapAlertButton(platform::L("Ok")));
    EXPECT_TRUE(IPExcudeNumberModelManager::sharedManager().isThisNumberExcludedFromSmartDial("13800138001"));
    EXPECT_EQ(1u, links().size());
    EXPECT_EQ(1, appeared);  // released callbacks stay quiet

    // The excluded number now goes out as it is, without the sheet.
    closeAlerts();
    // Both suggestions still apply to this number, so the missing sheet shows that the exclusion
    // list is consulted.
    calls().makeCall(record("13800138001"));
    settle();
    EXPECT_EQ(nullptr, shown<FennickPopUpSheet>());
    ASSERT_EQ(2u, links().size());
    EXPECT_EQ("tel://13800138001", links().back());
    IPExcudeNumberModelManager::sharedManager().removeItemFromExcludedList("13800138001");

    // Cancel places nothing; a gesture call tells the dial pad.
    int cancels = 0, observer = 0;
    platform::NotificationCenter::defaultCenter().addObserver(&observer, N_CANCEL_CALL_CLICK, nullptr,
                                                              [&](const platform::Notification&) { ++cancels; });
    calls().makeCall(record("13800138002"));
    settle();
    press(*shown<FennickPopUpSheet>(), FennickPopUpSheet::kCancelTag);
    calls().makeGestureCall(record("13800138002"));
    settle();
    press(*shown<FennickPopUpSheet>(), FennickPopUpSheet::kCancelTag);
    // Two sheets were cancelled, but only the one from the gesture call posts the notification.
    EXPECT_EQ(1, cancels);
    EXPECT_EQ(2u, links().size());
    platform::NotificationCenter::defaultCenter().removeObserver(&observer);
}

// At home one suggestion is applied silently, as in DialStrings; roaming abroad turns the same
// single rule into a question.
TEST_F(DialLinkTest, OneSuggestionWhileRoamingAbroadOpensTheSheet) {
    suggest({rule("IP call", "1795113800138000")});
    auto settings = SmartDailerSettingModel::settings();
    settings->setRoaming(true);
    settings->setNetworkMnc("45400");
    // Checks the set-up itself, so a wrong roaming state is not mistaken for a missing sheet.
    ASSERT_TRUE(settings->isInternationalRoaming());
    calls().makeCall(record("13800138000"));
    settle();
    ASSERT_NE(nullptr, shown<FennickPopUpSheet>());
    EXPECT_TRUE(links().empty());
}

TEST_F(DialLinkTest, NoTelephonyOnlyAlerts) {
    platform::DialLinks::setHasTelephony(false);
    calls().makeCall(record("13800138000"));
    settle();
    ASSERT_NE(nullptr, alert());
    EXPECT_EQ(platform::L("Sorry that you could not make calls from iPad or iPod."), alert()->title());
    EXPECT_TRUE(links().empty());
    // The call stops before a pending record is written or a bonus claimed.
    EXPECT_EQ("(none)", pendingNumber());
    EXPECT_TRUE(callPathRecords().claims.empty());
}

TEST_F(DialLinkTest, ARefusedLinkDropsItsRecord) {
    platform::DialLinks::setRefusesLinks(true);
    calls().makeCall(record("13800138000"));
    settle();
    // A refused link still counts as opened, with `accepted` false. The pending record must not
    // survive it, or a call that never went out would be waiting in the log.
    ASSERT_EQ(1u, platform::DialLinks::opened().size());
    EXPECT_FALSE(platform::DialLinks::opened()[0].accepted);
    EXPECT_EQ("(none)", pendingNumber());
    EXPECT_FALSE(calls().callFromOurApp());
}

TEST_F(DialLinkTest, CallBonusAndFirstCallToAFriend) {
    // The fake grants each claim with 10, which is the figure looked for as "10MB" in the notice
    // below.
    callPathRecords().bonusAnswer = 10;
    set("ZUVI_USER_HAS_LOGIN");
    calls().makeCall(record("13800138000"));
    settle();
    EXPECT_EQ(std::vector<int>{7}, callPathRecords().claims);
    auto queued = NotificationScheduler::shared()->backgroundNotifications();
    // Must be fatal, because queued[0] is read next.
    ASSERT_EQ(1u, queued.size());
    auto bonus = std::dynamic_pointer_cast<ZVTaskGetBonusNotification>(queued[0]);
    ASSERT_TRUE(bonus);
    EXPECT_EQ(7, bonus->taskId());
    EXPECT_NE(std::string::npos, bonus->body().find("10MB"));

    // Not logged in, calling a contact: the first-call-to-a-friend notice, once.
    NotificationScheduler::setShared(nullptr);
    set("ZUVI_USER_HAS_LOGIN", false);
    // The mapping is keyed by the normalized number, which is how the plain number in the record
    // is recognised as contact 5.
    NumberPersonMappingModel::setPersonID(5, PhoneNumber::getNormalizedNumberOf(std::string("13800138000")));
    calls().makeCall(record("13800138000"));
    // Placed without a settle in between: the first call has already set VOIP_FIRST_CALL_FRIEND,
    // or two notices would be queued.
    calls().makeCall(record("13800138000"));
    settle();
    queued = NotificationScheduler::shared()->backgroundNotifications();
    ASSERT_EQ(1u, queued.size());
    EXPECT_EQ("ZVFirstCallFriendWithoutVoipNotification", queued[0]->className());
    EXPECT_TRUE(UserDefaultsManager::boolValueForKey("VOIP_FIRST_CALL_FRIEND"));
}
