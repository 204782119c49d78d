/*
 * Turns a tap or swipe on a row into the action the list settings name for it, and runs that
 * action on the row's record. Calling and messaging go ahead directly. The two sheet actions first
 * keep the record, then finish in the sheet's delegate methods, which tell the sheets apart by
 * tag. The popup hooks given by the owner are handed on to both the sheets and the calls.
 */
#include "app/dialer/ui/calllog/PanContactsCellStrategy.h"

#include "app/dialer/ui/calllog/CallRowsClient.h"
#include "app/dialer/ui/calllog/RowAlertsClient.h"

#include "app/calllog/CallLogDBA.h"
#include "app/calllog/CallLogDataModel.h"
#include "app/dialer/ui/calllog/ContactsRowData.h"
#include "app/contactinfo/ui/composer/ZVMFMessageActionController.h"
#include "app/contacts/ContactCacheDataManager.h"
#include "app/contacts/ContactCacheDataModel.h"
#include "app/contacts/PersonDBA.h"
#include "app/contacts/PhoneDataModel.h"
#include "app/calling/ui/call/ZVCallActionController.h"
#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/foundation/analytics/ZVAnalyticManager.h"
#include "app/foundation/settings/AppSettingsModel.h"
#include "app/foundation/usage/DialerUsageRecord.h"
#include "app/uikit/FunctionUtility.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "app/uikit/AppContext.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/TableViewCell.h"

namespace {

// The alert of a row without a number.
void showNoNumberAlert() {
    auto alert = std::make_shared<platform::AlertView>(platform::L("There is no phone number saved with this contact."),
                                                       "", std::weak_ptr<platform::AlertViewDelegate>(),
                                                       platform::L("Ok"), std::vector<std::string>{});
    alert->show();
}

// Direction 1 is the left swipe, 2 the right swipe, and anything else reads the tap setting. The
// -1 returned without settings matches no action, so it yields no icon and runs no handler.
int listSetting(int direction) {
    auto settings = AppSettingsModel::appSettings();
    if (!settings) return -1;
    if (direction == 1) return settings->listSwipeLeft();
    if (direction == 2) return settings->listSwipeRight();
    return settings->listClick();
}

// Shared by the row's call action and the numbers sheet, so both log the same source and pass on
// the same popup hooks.
void placeCall(int32_t personID, const std::string& number, const std::function<void()>& appear,
               const std::function<void()>& disappear) {
    auto record = CallLogDataModel::initWithPersonIdPhoneNumberLoadExtraInfo(personID, number, false);
    ZVCallActionController::logCallFromSource("CustomizeAction");
    ZVCallActionController::controller()->makeCall(record, appear, disappear);
}

void composeTo(const std::string& number) {
    ZVMFMessageActionController::sendMessageToNumberWithMessagePresentedBy(number, "",
                                                                           AppContext::get().navigationController());
}

}  // namespace

std::optional<std::array<const char*, 2>> PanContactsCellStrategy::iconNames(int action) {
    switch (action) {
    case kCall: return std::array{"common_swipe_call_normal@2x.png", "common_swipe_call_hg@2x.png"};
    case kMessage: return std::array{"common_swipe_sms_normal@2x.png", "common_swipe_sms_hg@2x.png"};
    case kShowAllNumbers: return std::array{"common_swipe_showall_normal@2x.png", "common_swipe_showall_hg@2x.png"};
    case kClearCallLogs: return std::array{"common_swipe_clear_normal@2x.png", "common_swipe_clear_hg@2x.png"};
    default: return std::nullopt;
    }
}

std::shared_ptr<platform::Image> PanContactsCellStrategy::imageForMove(int type, bool isNormalImage) {
    auto names = iconNames(listSetting(type));
    if (!names) return nullptr;
    return ZVDialerResourceManager::sharedManager().getImageByName((*names)[isNormalImage ? 0 : 1]);
}

// 0 is neither swipe direction, so the lookup falls through to the tap setting.
void PanContactsCellStrategy::onClick(const std::any& data) { excuteActionWithData(listSetting(0), data); }

void PanContactsCellStrategy::onPanClick(const std::any& data, int type) {
    // Without this check any other type would fall through to the tap setting and run the tap
    // action.
    if (type != 1 && type != 2) return;
    // Read once, so the action that runs and the value recorded below agree: a left swipe set to 3
    // is recorded as "swap_left" with 3.
    const int action = listSetting(type);
    excuteActionWithData(action, data);
    const char* key = type == 2 ? "swap_right" : "swap_left";
    DialerUsageRecord::recordpathValues("path_swap", platform::Value::Dictionary{{key, action}});
    ZVAnalyticManager::sharedManager()->logEventAttributes("path_swap", {{key, action}});
}

void PanContactsCellStrategy::createPanGestureFor(const std::shared_ptr<platform::TableViewCell>& cell,
                                                  PanAction action) {
    if (!cell) return;
    auto pan = std::make_shared<platform::PanGestureRecognizer>(std::move(action));
    // The cell decides about its own gesture if it implements the delegate interface; otherwise
    // the cast gives null and the recogniser has no delegate.
    pan->setDelegate(std::dynamic_pointer_cast<platform::GestureRecognizerDelegate>(cell));
    cell->addGestureRecognizer(pan);
}

// Takes off all recognisers of the cell, not just the pan added above. The loop removes the front
// one until the list is empty, so it never iterates over a list that is shrinking.
void PanContactsCellStrategy::removePanGestureFor(const std::shared_ptr<platform::TableViewCell>& cell) {
    if (!cell) return;
    while (!cell->gestureRecognizers().empty()) cell->removeGestureRecognizer(cell->gestureRecognizers().front().get());
}

// Set these before an action runs: they are read when a call is placed or a sheet is built, and
// are empty functions until then.
void PanContactsCellStrategy::setPopupSheetBlock(std::function<void()> appear, std::function<void()> disappear) {
    willAppearPopupSheet_ = std::move(appear);
    willDisappearPopupSheet_ = std::move(disappear);
}

void PanContactsCellStrategy::excuteActionWithData(int action, const std::any& data) {
    // While the reminder's flag is unset, each action asks for the alert again, even an action
    // value that runs no handler below. The flag is only read here, not written.
    if (!UserDefaultsCatalogue::read(UserDefaultsCatalogue::kIsPutAppToBottomReminderAlreadyShown))
        platform::Client<RowAlertsClient>::get().addAlertType(0);
    switch (action) {
    case kCall: call(data); break;
    case kMessage: message(data); break;
    case kShowAllNumbers: showAllNumbers(data); break;
    case kClearCallLogs: clearCallLogs(data); break;
    default: break;
    }
}

void PanContactsCellStrategy::call(const std::any& data) {
    const auto row = ContactsRowData::from(data);
    // A row without a number stops at the alert: nothing to dial.
    if (row.number.empty()) {
        showNoNumberAlert();
        return;
    }
    placeCall(row.personID, row.number, willAppearPopupSheet_, willDisappearPopupSheet_);
}

void PanContactsCellStrategy::message(const std::any& data) {
    const auto row = ContactsRowData::from(data);
    if (row.number.empty()) {
        showNoNumberAlert();
        return;
    }
    // A contact's message goes to its first phone; a bare number, or a contact without
    // phones, gets it at the row's own number.
    std::string number = row.number;
    // Only the first phone is tried. If its value is not a string or is empty, the row's own
    // number stays, even when the contact has further phones.
    if (row.personID > 0)
        if (auto phones = PersonDBA::getPhonesByRecordID(row.personID);
            phones && !phones->empty() && phones->front().labelValue.isString() &&
            !phones->front().labelValue.stringValue().empty())
            number = phones->front().labelValue.stringValue();
    composeTo(number);
}

void PanContactsCellStrategy::showAllNumbers(const std::any& data) {
    // The sheet answers later with just an index, a tag and texts, so the record is kept here to
    // supply the person for the call.
    currentData_ = data;
    const auto row = ContactsRowData::from(data);
    std::vector<std::string> rows;
    std::string title = row.number;
    // A number of no contact gives a sheet with one row, titled with that same number.
    if (row.personID <= 0) {
        rows.push_back(row.number);
    } else {
        // A contact missing from the cache leaves the sheet without rows. A phone without a number
        // becomes an empty text, which the click handlers ignore.
        if (auto item = ContactCacheDataManager::instance()->contactCacheItem(row.personID))
            for (const auto& phone : item->phones)
                if (phone) rows.push_back(phone->number().value_or(""));
        if (!row.name.empty()) title = row.name;
    }
    presentSheet(title, std::move(rows), kNumbersSheet);
}

void PanContactsCellStrategy::clearCallLogs(const std::any& data) {
    currentData_ = data;
    const auto row = ContactsRowData::from(data);
    // No summary means there is nothing to clear, so the user gets an alert instead of a sheet.
    auto times = CallLogDBA::summaryOfCallsWithPersonIDOrPhoneNumber(row.personID, row.number);
    if (!times) {
        auto alert = std::make_shared<platform::AlertView>(platform::L("联系人没有通话记录"), "",
                                                           std::weak_ptr<platform::AlertViewDelegate>(),
                                                           platform::L("Ok"), std::vector<std::string>{});
        alert->show();
        return;
    }
    const std::string newest = FunctionUtility::getSystemFormatDateString(times->newestTime);
    const std::string oldest = FunctionUtility::getSystemFormatDateString(times->oldestTime);
    // Each sheet row takes two texts, a title and a detail, so these four strings make rows 0 and
    // 1 as doClearLogsAfterClick expects them. With 5 stored calls row 1 reads "Clear all calls"
    // and "5 calls since" the oldest date.
    std::vector<std::string> content{
        platform::L("Remove last call"), platform::L("on") + " " + newest, platform::L("Clear all calls"),
        std::to_string(times->count) + " " + platform::L("calls") + " " + platform::L("since") + " " + oldest};
    presentSheet(platform::L("Clear call logs"), std::move(content), kClearSheet);
}

void PanContactsCellStrategy::presentSheet(const std::optional<std::string>& title, std::vector<std::string> content,
                                           int type) {
    auto sheet = FennickPopUpSheet::initWithTitle(title, std::move(content), type, willAppearPopupSheet_,
                                                  willDisappearPopupSheet_);
    // The sheet does not keep the strategy alive. The strategy must itself be owned by a
    // shared_ptr, or weak_from_this is empty and the sheet's answers reach nobody.
    sheet->setDelegate(weak_from_this());
    sheet_ = sheet;
    auto navigation = AppContext::get().navigationController();
    auto top = navigation ? navigation->topViewController() : nullptr;
    // Only a weak reference is stored above, so it is the view hierarchy that has to hold the
    // sheet while it shows.
    if (top && top->view()) top->view()->addSubview(sheet);
}

void PanContactsCellStrategy::doClickOnPopUpSheet(int index, int tag, const std::vector<std::string>& info) {
    // The number comes from the text of the tapped row, while the person comes from the record
    // kept when the sheet was opened.
    if (tag == kNumbersSheet) {
        if (info.empty() || info.front().empty()) return;
        placeCall(ContactsRowData::from(currentData_).personID, info.front(), willAppearPopupSheet_,
                  willDisappearPopupSheet_);
    } else if (tag == kClearSheet) {
        doClearLogsAfterClick(index);
    }
}

void PanContactsCellStrategy::doClickIconButton(int, int tag, const std::vector<std::string>& info) {
    // The icon button sends a message to the number of its row; it has no effect on the clear
    // sheet.
    if (tag != kNumbersSheet || info.empty() || info.front().empty()) return;
    composeTo(info.front());
}

void PanContactsCellStrategy::doClearLogsAfterClick(int index) {
    const auto row = ContactsRowData::from(currentData_);
    if (index == 1) {
        (void)CallLogDBA::deleteCallsWithPersonIDOrPhoneNumber(row.personID,
                                                               row.number);  // the list shows what the store holds
    } else if (index == 0) {
        // The summary is taken afresh, because the newest call at the time of the tap may differ
        // from the one the sheet was built with.
        if (auto times = CallLogDBA::summaryOfCallsWithPersonIDOrPhoneNumber(row.personID, row.number))
            (void)CallLogDBA::deleteCallsWithPersonIDOrPhoneNumberAtCallTime(
                row.personID, row.number, times->newestTime);  // the list shows what the store holds
        // Asked again after the deletion: if the removed call was the last one stored, the dial
        // input is emptied too; if there were two, one remains and the input stays.
        if (!CallLogDBA::summaryOfCallsWithPersonIDOrPhoneNumber(row.personID, row.number))
            platform::Client<CallRowsClient>::get().clearDialInput();
    }
}
