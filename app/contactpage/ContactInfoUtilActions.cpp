// ContactInfoUtil: what the contact pages offer.
#include <algorithm>
#include <cctype>

#include "app/account/ui/share/ZVShareController.h"
#include "app/callerid/CallerIDInfoModel.h"
#include "app/callerid/CallerIDModel.h"
#include "app/calllog/CallLog.h"
#include "app/calllog/CallLogDataModel.h"
#include "app/contactpage/ContactInfoCellModel.h"
#include "app/contactpage/ContactInfoUtil.h"
#include "app/contactinfo/ui/composer/ZVMFMailActionController.h"
#include "app/contactinfo/ui/composer/ZVMFMessageActionController.h"
#include "app/dialer/ui/operation/ShareContactCommand.h"
#include "app/contactinfo/ui/screens/ContactEditNoteView.h"
#include "app/contactinfo/ui/screens/ZVABPersonActionController.h"
#include "app/contactinfo/ui/screens/ZVContactPhotoActionController.h"
#include "app/contactinfo/ui/screens/ZVFacetimeActionController.h"
#include "app/contactinfo/ui/screens/ZVGroupSelectActionController.h"
#include "app/contacts/ContactCacheDataManager.h"
#include "app/contacts/ContactCacheDataModel.h"
#include "app/contacts/Favorites.h"
#include "app/contacts/Person.h"
#include "app/contacts/PersonDBA.h"
#include "app/calling/ui/call/ZVCallActionController.h"
#include "app/dialer/ui/calllog/ZVClearCallLogActionController.h"
#include "app/foundation/analytics/ZVAnalyticManager.h"
#include "app/gesture/GestureModel.h"
#include "app/uikit/DefaultUIAlertViewHandler.h"
#include "app/uikit/AppContext.h"
#include "app/uikit/Navigator.h"
#include "app/uikit/sheets/Toast.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/URLOpener.h"
#include "platform/ui/Window.h"

namespace {
// The gesture-dialling setting changed (receivers read its current value).
constexpr const char* kGestureSettingOpenNotice = "N_GESTURE_SETTING_OPEN";

// Asked for at each action and not kept, so a screen opens from the controller current at that
// moment. It can be null, which editGesture and editNoteByPersonId test for.
std::shared_ptr<platform::NavigationController> navigation() { return AppContext::get().navigationController(); }

void logEvent(const std::string& event) { ZVAnalyticManager::sharedManager()->logEvent(event); }

// Takes a localisation key, not finished text. Without a window there is nowhere to show it and
// the message is dropped.
void toast(const std::string& key) {
    auto windows = platform::Application::sharedApplication().windows();
    if (windows.empty() || !windows.front()) return;
    Toast::makeToast(*windows.front(), platform::L(key), ContactInfoUtil::kToastDuration,
                     std::string(ToastPositionBottom));
}

// A web link from contact data: http or https, with a host and no blanks or controls.
bool isWebLink(const std::string& url) {
    std::string lower;
    for (char c : url.substr(0, 8)) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    size_t start;
    if (lower.starts_with("https://"))
        start = 8;
    else if (lower.starts_with("http://"))
        start = 7;
    else
        return false;
    if (url.size() <= start) return false;
    // The bytes are compared unsigned, so those of non-ASCII UTF-8 text lie above 0x7F and pass;
    // as signed values they would be negative and count as controls.
    for (unsigned char c : url)
        if (c <= ' ' || c == 0x7F) return false;
    return true;
}
}  // namespace

std::string ContactInfoUtil::shareNameByPersonID(int32_t personId) {
    return ShareContactCommand::shareNameByPersonID(personId);
}

std::string ContactInfoUtil::shareNumberEmailsByPersonID(int32_t personId) {
    return ShareContactCommand::shareNumberEmailsByPersonID(personId);
}

std::optional<std::string> ContactInfoUtil::getNoteByPersonId(int32_t personId) {
    if (personId <= 0) return std::nullopt;
    auto record = Person::recordRefByPersonID(personId);
    if (!record) return std::nullopt;
    // The stored text as it is, without the trimming and the "Edit note" prompt of the page's note
    // row, so the editor starts from the real note.
    return record->text(platform::ab::kPersonNoteProperty);
}

void ContactInfoUtil::chooseContactPhotoByPersonId(int32_t personId) {
    ZVContactPhotoActionController::controller()->doContactPhotoActionByPersonIdPresentedBy(personId, navigation());
}

void ContactInfoUtil::chooseEditDeleteActionByPersonId(int32_t personId) {
    ZVABPersonActionController::controller()->chooseEditDeleteActionByIdPresentedBy(personId, navigation());
}

void ContactInfoUtil::chooseAddActionByNumber(const std::string& number) {
    logEvent("EV_UNKNOWN_DETAIL_BUTTON_ADD");
    ZVABPersonActionController::controller()->chooseAddActionWithNewNumberPresentedBy(number, navigation());
}

void ContactInfoUtil::editGestureAction(int32_t personId) {
    // Only negative ids are turned away; 0 goes on.
    if (personId < 0) return;
    auto gestures = GestureModel::getShareInstance();
    // While gesture dialling is off the picker opens only after the user agrees to turn it on;
    // declining leaves the setting unchanged.
    if (!gestures->isOpenSwitchGesture()) {
        DefaultUIAlertViewHandler::showAlertViewWithOkBlock(
            platform::L("Turn on gesture dialing?"), std::nullopt, [personId] {
                // The setting is changed before the notice is posted, because receivers read its
                // current value. The block holds only the id and fetches the model again when it
                // runs.
                GestureModel::getShareInstance()->setIsOpenSwitchGesture(true);
                platform::NotificationCenter::defaultCenter().post(kGestureSettingOpenNotice);
                editGesture(personId);
            });
    } else {
        editGesture(personId);
    }
    // Logged on both paths, and without waiting for the answer to the question above.
    logEvent("EV_KNOWN_GESTURE");
}

void ContactInfoUtil::editGesture(int32_t personId) {
    auto picker = Navigator::make(route::GestureActionPicker{personId});
    // Pushes only when there is both a controller to push on and a picker; otherwise the press
    // does nothing.
    if (auto nav = navigation(); nav && picker) nav->pushViewController(picker, true);
}

void ContactInfoUtil::shareByPersonId(int32_t personId) {
    if (personId < 0) return;
    ZVShareController::controller()->showShareActionSheetMessageNaviController(
        shareNameByPersonID(personId), shareNumberEmailsByPersonID(personId), navigation());
    logEvent("EV_KNOWN_SHARE_CONTACT");
}

void ContactInfoUtil::shareByPhoneNumber(const std::string& number) {
    logEvent("EV_UNKNOWN_SHARE_CONTACT");
    // A useful caller identity leads to the share sheet with a title and text. Without one the
    // function falls through to the message composer at the end.
    auto identity = CallerIDModel::queryCallerIDByNumber(number);
    if (identity && identity->isCallerIdUseful()) {
        std::string tag;
        if (!identity->name.empty()) {
            // The type goes into the text only beside a name. Without a name the title already
            // carries the tag, and the text is the number alone.
            const std::string type = CallerIDInfoModel::knownCallerTypeOrEmpty(identity->callerType);
            if (!type.empty()) tag = platform::L(type);
        }
        const std::string title = identity->name.empty() ? identity->localizedTag() : identity->name;
        // With the name "City Cars", the type "Taxi" and the number 12345, the title is "City
        // Cars" and the text is "Taxi", a line feed and 12345.
        const std::string text = tag.empty() ? number : tag + "\n" + number;
        ZVShareController::controller()->showShareActionSheetMessageNaviController(title, text, navigation());
        return;
    }
    // The number is the message text here and the recipient is left open, the reverse of
    // shareMessageByModel.
    ZVMFMessageActionController::sendMessageToNumberWithMessagePresentedBy(std::nullopt, number, navigation());
}

bool ContactInfoUtil::favPersonByPeronId(int32_t personId) {
    if (personId < 0) return false;
    // A toggle: what the store holds at the press decides between removing and adding, so the
    // caller passes no wanted state.
    if (Favorites::isExistFavorite(personId)) {
        if (!Favorites::removeFavoriteByRecordId(personId)) {
            // A refused change returns here, before the event, so only changes that the store took
            // are logged.
            toast("Failed to update favorites");
            return false;
        }
        toast("Removed from favorites");
        logEvent("EV_KNOWN_REMOVE_FROM_FAV");
    } else {
        if (!Favorites::addFavoriteByRecordId(personId)) {
            toast("Failed to update favorites");
            return false;
        }
        toast("Added to favorites");
        logEvent("EV_KNOWN_ADD_TO_FAV");
    }
    return true;
}

void ContactInfoUtil::copyByPhoneNumber(const std::string& number) {
    logEvent("EV_UNKNOWN_COPY_NUMBER");
    // Copies the number exactly as passed in, without formatting.
    platform::Pasteboard::general().setString(number);
    toast("contact_info_copy_success");
}

void ContactInfoUtil::makePhoneCallByPersonIdAndModel(int32_t personId,
                                                      const std::shared_ptr<ContactInfoCellModel>& model) {
    if (!model) return;
    // The number dialled is the row's own text, so the row must be a phone row. The person id goes
    // into the record with it, tying the call to the contact.
    auto record = CallLogDataModel::initWithPersonIdPhoneNumberLoadExtraInfo(personId, model->mainStr, true);
    // The source is reported before makeCall, as in the two other call functions; keep that order
    // when adding a new place to call from.
    ZVCallActionController::logCallFromSource("KnowContactInfo");
    ZVCallActionController::controller()->makeCall(record);
}

void ContactInfoUtil::makePhoneCallByPhoneNumber(const std::string& number) {
    logEvent("EV_UNKNOWN_MAKE_CALL");
    // Only the number is filled in, since this page has no contact to name.
    auto record = std::make_shared<CallLogDataModel>();
    record->number = number;
    ZVCallActionController::logCallFromSource("UnknownContact");
    ZVCallActionController::controller()->makeCall(record);
}

void ContactInfoUtil::makeCall(const std::shared_ptr<CallLogDataModel>& call) {
    if (!call) return;
    ZVCallActionController::logCallFromSource("CallHistory");
    ZVCallActionController::controller()->makeCall(call);
}

void ContactInfoUtil::shareMessageByModel(const std::shared_ptr<ContactInfoCellModel>& model) {
    if (!model) return;
    // The row's text is the recipient and the message starts empty.
    ZVMFMessageActionController::sendMessageToNumberWithMessagePresentedBy(model->mainStr, "", navigation());
}

void ContactInfoUtil::sendEmailByModel(const std::shared_ptr<ContactInfoCellModel>& model) {
    logEvent("EV_KNOWN_SEND_MESSAGE");
    // The test comes after the event, so a press without a row is still counted but opens no mail.
    if (!model) return;
    ZVMFMailActionController::controller()->sendEmailToAddressWithSubjectWithMessagePresentedBy(model->mainStr, "", "",
                                                                                                navigation());
}

void ContactInfoUtil::openUrl(const std::shared_ptr<ContactInfoCellModel>& model) {
    // The order matters: url is read only once it is known to be set. Rows without a link, such as
    // phone or note rows, end here and do nothing.
    if (!model || !model->url || !isWebLink(*model->url)) return;
    platform::URLOpener::openURL(*model->url);
}

void ContactInfoUtil::showFacetimeByPersonId(int32_t personId) {
    ZVFacetimeActionController::controller()->chooseFacetimeActionByPersonIdPresentedBy(personId, navigation());
}

void ContactInfoUtil::selectGroupByPersonId(int32_t personId) {
    logEvent("EV_KNOWN_SELECT_GROUP");
    ZVGroupSelectActionController::controller()->selectGroupByPersonIdPushedBy(personId, navigation());
}

void ContactInfoUtil::editNoteByPersonId(int32_t personId) {
    logEvent("EV_KNOWN_MAKE_NOTE");
    // The note is read again at each opening, so the editor does not depend on how old the page's
    // rows are.
    auto editor = ContactEditNoteView::initWithPersonIdNote(personId, getNoteByPersonId(personId));
    auto nav = navigation();
    auto top = nav ? nav->topViewController() : nullptr;
    // The editor goes into the view that holds the page's view, which puts it above the page and
    // not inside it. If the controller, the top screen or that holder is missing, nothing is
    // shown.
    auto host = top ? top->view()->superview() : nullptr;
    if (!host) return;
    // The editor covers the whole page, its header included, whatever the screen band.
    auto frame = editor->frame();
    // The height only grows: an editor of 480 in a holder of 568 becomes 568, while a taller one
    // keeps its height. Origin and width stay as the editor set them.
    frame.size.height = std::max(frame.size.height, host->bounds().size.height);
    editor->setFrame(frame);
    host->addSubview(editor);
}

void ContactInfoUtil::deleteCallLog(const std::shared_ptr<CallLogDataModel>& call) {
    // Removes just this one call, by its row id. Nothing is reported back to the page, whatever
    // the result.
    if (call) (void)CallLog::deleteCalllogByRowId(call->rowID);  // the list shows what the store holds
}

void ContactInfoUtil::clearCallLogByPersonId(int32_t personId) {
    // Clearing follows the same split as the page's call lists: a contact's calls go by person id,
    // those of a number without a contact by the number.
    ZVClearCallLogActionController::controller()->clearCallLogOfKnownContactByPersonId(personId);
}

void ContactInfoUtil::clearCallLogByPhoneNumber(const std::string& number) {
    ZVClearCallLogActionController::controller()->clearCallLogOfUnknownContactByPhoneNumber(number);
}
