/*
 * Works in up to two stages: onExecute either dials at once or stores the contact's phones in
 * choices_ and puts up a sheet, whose answer arrives later through the two doClick methods. Both
 * of these finish with notifyCommandExecuted, which releases the hold.
 */
#include "app/dialer/ui/operation/MakeCallCommand.h"

#include "app/calllog/CallLogDataModel.h"
#include "app/dialer/ui/operation/PhoneChoice.h"
#include "app/calling/ui/call/ZVCallActionController.h"

bool MakeCallCommand::canExecute() { return nonEmpty(defaultPhoneNumber()); }

void MakeCallCommand::onExecute() {
    logEvent("EV_COMMAND_MAKE_CALL");
    if (!nonEmpty(defaultPhoneNumber())) return;
    if (personId() <= 0) {
        makeCall(defaultPhoneNumber());
        return;
    }
    const auto phones = PhoneChoice::phonesOf(personId());
    if (phones.size() < 2) {
        // A contact's one stored phone is dialled without asking. With none, makeCall gets an
        // empty optional and does nothing.
        makeCall(phones.empty() ? std::nullopt : std::optional<std::string>(phones.front().number));
        return;
    }
    holdUntilNotified();
    choices_ = phones;
    PhoneChoice::show("Choose the number", PhoneChoice::contentOf(phones), kSheetType,
                      std::dynamic_pointer_cast<FennickPopUpSheetDelegate>(shared_from_this()), navController());
}

void MakeCallCommand::makeCall(const std::optional<std::string>& number) {
    if (!nonEmpty(number)) return;
    auto record = CallLogDataModel::initWithPersonIdPhoneNumberLoadExtraInfo(personId(), number, true);
    ZVCallActionController::logCallFromSource("LongPress");
    ZVCallActionController::controller()->makeCall(record);
}

void MakeCallCommand::doClickOnPopUpSheet(int index, int, const std::vector<std::string>& info) {
    // The index counts phones, not texts: two phones make four texts, yet index 1 is the second
    // phone and index 2 gives no number.
    makeCall(info.size() > 1 ? PhoneChoice::numberAt(choices_, index) : std::nullopt);
    notifyCommandExecuted();
}

void MakeCallCommand::doClickOnCancelButtonWithTag(int) { notifyCommandExecuted(); }
