/*
 * A clear request stores its key in a member, then shows an alert whose tag says which of the two
 * keys it belongs to; nothing is deleted until the button callback arrives. The callback picks the
 * key by that tag and passes it to CallLogDBA. Both steps run on the one shared instance, so the
 * key outlives the call that stored it.
 */
#include "app/dialer/ui/calllog/ZVClearCallLogActionController.h"

#include "app/calllog/CallLogDBA.h"
#include "platform/foundation/Localization.h"

// Held through a pointer that is never deleted, so the weak delegate given to an alert can still
// be locked whenever the user answers.
std::shared_ptr<ZVClearCallLogActionController> ZVClearCallLogActionController::controller() {
    static auto* shared =
        new std::shared_ptr<ZVClearCallLogActionController>(std::make_shared<ZVClearCallLogActionController>());
    return *shared;
}

void ZVClearCallLogActionController::clearCallLogOfKnownContactByPersonId(int32_t personID) {
    if (personID <= 0) return;
    personId_ = personID;
    confirm(kKnownContactTag);
}

void ZVClearCallLogActionController::clearCallLogOfUnknownContactByPhoneNumber(
    const std::optional<std::string>& number) {
    if (!number || number->empty()) return;
    phoneNumber_ = number;
    confirm(kUnknownNumberTag);
}

std::shared_ptr<platform::AlertView> ZVClearCallLogActionController::uiAlertView() {
    return std::make_shared<platform::AlertView>(platform::L("Confirm to remove all these call logs?"), "",
                                                 weak_from_this(), platform::L("Cancel"),
                                                 std::vector<std::string>{platform::L("Ok")});
}

void ZVClearCallLogActionController::confirm(int tag) {
    auto alert = uiAlertView();
    alert->setTag(tag);
    alert->show();
}

// Index 1 is Ok, the first title after Cancel, so any other index falls through both branches and
// only detaches the delegate.
void ZVClearCallLogActionController::alertViewClickedButtonAtIndex(platform::AlertView& alert, int index) {
    if (index == 1 && alert.tag() == kKnownContactTag)
        (void)CallLogDBA::deleteCallsWithPersonIDOrPhoneNumber(personId_,
                                                               std::nullopt);  // the list shows what the store holds
    else if (index == 1 && alert.tag() == kUnknownNumberTag)
        (void)CallLogDBA::deleteCallsOfNumberWithoutContact(phoneNumber_);  // the list shows what the store holds
    alert.setDelegate(std::weak_ptr<platform::AlertViewDelegate>());
}
