// The normal call: dial rules, the IP-rule sheet and the hand-off to the system dialler.

#include "app/calllog/CallLog.h"
#include "app/calllog/CallLogDataModel.h"
#include "app/contacts/NumberPersonMappingModel.h"
#include "app/calling/IPExcudeNumberModelManager.h"
#include "app/calling/ui/call/ZVCallActionController.h"
#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/rewards/ui/bonus/TaskBonusManager.h"
#include "app/calling/ui/call/FreeCallServices.h"
#include "app/foundation/analytics/ZVAnalyticManager.h"
#include "app/foundation/settings/AppSettingsModel.h"
#include "app/notifications/NotificationScheduler.h"
#include "app/notifications/ZVNotification.h"
#include "app/numbers/RuleModel.h"
#include "app/numbers/SmartDailerSettingModel.h"
#include "app/uikit/DefaultUIAlertViewHandler.h"
#include "app/uikit/sheets/FennickPopUpSheet.h"
#include "app/uikit/AppContext.h"
#include "platform/base/PercentEncoding.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/telephony/CallCenter.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/ViewController.h"

// Defined next to the controller, outside its unnamed namespace, so that both files share one
// lookup and a suggestions source installed there also takes effect here.
std::vector<std::shared_ptr<RuleModel>> dialSuggestionsFor(const std::string& number);

namespace {

// A missing record and a record without a number both give an empty string, so callers need only
// one check.
std::string numberOf(const std::shared_ptr<CallLogDataModel>& record) {
    return record ? record->number.value_or("") : std::string();
}

// Percent-escapes what may not stand in a URL as it is; the dial string's "+", "-" and
// letters stay.
std::string percentEscape(const std::string& text) {
    return platform::percentEncode(text, platform::percent::kDialString);
}

}  // namespace

void ZVCallActionController::makeCallAfterVoipChoice(const std::shared_ptr<CallLogDataModel>& record,
                                                     bool isGestureCall) {
    // The IP-rule sheet's cancel answer reads it.
    isGestureCall_ = isGestureCall;
    // Reads the record passed in, which may carry a substituted service number, and not the kept
    // callLog_.
    const std::string number = numberOf(record);
    SmartDailerSettingModel here;
    std::vector<std::shared_ptr<RuleModel>> suggestions;
    // An excluded number keeps an empty list and is therefore dialled as it stands.
    if (!IPExcudeNumberModelManager::sharedManager().isThisNumberExcludedFromSmartDial(number))
        suggestions = dialSuggestionsFor(number);
    // No suggestion dials the plain number and a single one is applied without asking, unless the
    // user is roaming internationally. Two or more suggestions, or one while roaming
    // internationally, bring up the sheet.
    if (suggestions.size() < 2 && !(suggestions.size() == 1 && here.isInternationalRoaming())) {
        makeCallWithIpNumber(record, suggestions.empty() ? std::string() : suggestions[0]->number.value_or(""));
        return;
    }
    // Names and numbers alternate, so two rules make four strings. clickRuleForCall later receives
    // the second string of the chosen pair.
    std::vector<std::string> content;
    content.reserve(suggestions.size() * 2);
    for (const auto& rule : suggestions) {
        content.push_back(platform::L(rule->name.value_or("")));
        content.push_back(rule->number.value_or(""));
    }
    // Kept for the alert behind the sheet's added cell, which may put this number on the exclusion
    // list after this method has returned.
    phoneNumebrGoingToBeCalled_ = number;
    auto sheet = FennickPopUpSheet::initWithTitle(platform::L("Dialing assistant"), std::move(content),
                                                  kIPRuleSheetType, willAppearPopupSheet_, willDisappearPopupSheet_);
    sheet->setDelegate(sheetDelegate_);
    showOnTopPage(sheet);
}

// The sheet answers after makeCallAfterVoipChoice has returned, so the call goes on with the kept
// callLog_ instead of a parameter.
void ZVCallActionController::clickRuleForCall(const std::string& ruleNumber) {
    ZVAnalyticManager::sharedManager()->logEvent("EV_MAKE_PHONE_WITH_IP_COUNT");
    makeCallWithIpNumber(callLog_, ruleNumber);
}

void ZVCallActionController::doClickOnPopUpSheet(int, int tag, const std::vector<std::string>& info) {
    if (tag != kIPRuleSheetType) {
        makeCallAfterVoipChoice(callLog_, isGestureCall_);
        return;
    }
    // A rule answers with its name and number. Any other count is ignored and no call is made.
    if (info.size() == 2) clickRuleForCall(info[1]);
}

// Only a gesture call reports its cancelled sheet. The flag is cleared before the post, so a
// second cancel for the same call posts nothing.
void ZVCallActionController::doClickOnCancelButtonWithTag(int tag) {
    if (!isGestureCall_ || tag != kIPRuleSheetType) return;
    isGestureCall_ = false;
    platform::NotificationCenter::defaultCenter().post(N_CANCEL_CALL_CLICK);
}

void ZVCallActionController::doClickOnAddedCell() {
    DefaultUIAlertViewHandler::showAlertView(
        platform::L("Are you sure not to apply IP rules for this number"), std::nullopt, platform::L("Cancel"),
        platform::L("Ok"), [this] { alertViewClickedButtonAtIndex(1); }, [this] { alertViewClickedButtonAtIndex(0); });
}

// Index 1 is the "Ok" answer. The exclusion makes makeCallAfterVoipChoice skip the suggestions for
// this number from then on; the call itself is not placed here.
void ZVCallActionController::alertViewClickedButtonAtIndex(int index) {
    if (index == 1) IPExcudeNumberModelManager::sharedManager().addItemsToExcludedList({phoneNumebrGoingToBeCalled_});
}

// Drops only spaces and round brackets, so "(010) 123-456" becomes "010123-456"; the hyphen stays
// for percentEscape, which lets it through.
std::string ZVCallActionController::cleanPhoneNumber(const std::string& number) {
    std::string out;
    for (char c : number)
        if (c != ' ' && c != '(' && c != ')') out += c;
    return out;
}

// Returns true when the device can open neither dial scheme. The alert has then been shown and the
// caller must stop.
bool ZVCallActionController::promptIPadUserIfNecessary() {
    if (platform::DialLinks::canOpenURL("telprompt://") || platform::DialLinks::canOpenURL("tel://")) return false;
    DefaultUIAlertViewHandler::showAlertView(platform::L("Sorry that you could not make calls from iPad or iPod."),
                                             std::nullopt);
    return true;
}

void ZVCallActionController::makeCallWithIpNumber(const std::shared_ptr<CallLogDataModel>& record,
                                                  const std::string& ip) {
    if (promptIPadUserIfNecessary()) return;
    // A rule's number replaces the record's number completely; it is not put in front of it.
    std::string n = ip.empty() ? numberOf(record) : ip;
    // Everything from the first comma on is cut, so "10086,1" is dialled as "10086".
    if (auto comma = n.find(','); comma != std::string::npos) n.erase(comma);

    // Three characters are enough on every system. Two are accepted only from system version 8 and
    // only with a leading "1", as in "11".
    const bool dialable =
        n.size() >= 3 || (DefaultUIAlertViewHandler::systemVersionValue() >= 8.0f && n.size() == 2 && n[0] == '1');
    auto hasCode = [](const std::string& s) { return s.find_first_of("#*") != std::string::npos; };
    // The rule's number is tested again in full, because the comma cut may have removed its code:
    // "123,#1" leaves "123" in n. The clipboard gets the text as it was before the cut.
    if (!dialable || hasCode(n) || hasCode(ip)) {
        platform::Pasteboard::general().setString(ip.empty() ? numberOf(record) : ip);
        DefaultUIAlertViewHandler::showAlertView(
            platform::L("Due to the limit of the system,the number you selected can not be dialed out directly, it is "
                        "already been copied to the clipboard."),
            std::nullopt);
        return;
    }
    if (n.empty()) return;
    const std::string clean = cleanPhoneNumber(n);

    // The daily call bonus; the call does not wait for it.
    TaskBonusManager().getTaskBonus(
        7,
        [](int bonus, const TaskBonusResultInfo&) {
            std::string text = platform::L("感谢您用Zuvi打电话，赠送流量%dMB已到账");
            if (auto at = text.find("%d"); at != std::string::npos) text.replace(at, 2, std::to_string(bonus));
            NotificationScheduler::shared()->scheduleBackgroundNotification(
                ZVTaskGetBonusNotification::notification(text, 7));
        },
        nullptr, true);

    // The confirming scheme is used only below system version 8, with the setting on and a source
    // other than "YellowPage". With free calls switched on it also needs voipPass_, which
    // normalCall sets beforehand from the decision.
    const bool confirm = DefaultUIAlertViewHandler::systemVersionValue() < 8.0f &&
                         AppSettingsModel::appSettings()->call_confirm() && currentCallSource() != "YellowPage" &&
                         (!UserDefaultsCatalogue::read(UserDefaultsCatalogue::kIsVoipOn) || voipPass_);
    const std::string url = (confirm ? "telprompt://" : "tel://") + percentEscape(clean);

    // The hint goes to a user who is not logged in and calls a number that belongs to a contact.
    // The flag written below keeps it to one time.
    if (!UserDefaultsCatalogue::read(UserDefaultsCatalogue::kZuviUserHasLogin) &&
        !UserDefaultsCatalogue::read(UserDefaultsCatalogue::kVoipFirstCallFriend) &&
        NumberPersonMappingModel::queryContactIDByNumber(numberOf(record)) > 0) {
        NotificationScheduler::shared()->scheduleBackgroundNotification(
            ZVFirstCallFriendWithoutVoipNotification::notification());
        UserDefaultsCatalogue::write(UserDefaultsCatalogue::kVoipFirstCallFriend, true);
    }

    // The copy keeps the caller's record unchanged. It stores n with its spaces and brackets,
    // while only the URL uses the cleaned form.
    auto pending = record ? record->copy() : std::make_shared<CallLogDataModel>();
    pending->number = n;
    CallLog::addPendingCallLog(pending);
    if (!platform::DialLinks::openURL(url)) {
        // Refused: no call will come of this record.
        CallLog::clearPendingCallLog();
        return;
    }
    // Set only after the dialler took the URL. onCallEvent commits the pending record only while
    // this mark is up, and takes it down when the call ends.
    setCallFromOurApp(true);
}
