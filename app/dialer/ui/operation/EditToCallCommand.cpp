/*
 * Lets the user change the number in an alert, then calls the edited text. Both buttons end the
 * hold.
 */
#include "app/dialer/ui/operation/EditToCallCommand.h"

#include "app/calllog/CallLogDataModel.h"
#include "app/calling/ui/call/ZVCallActionController.h"
#include "app/uikit/AlertWithTextInputViewHandler.h"
#include "platform/foundation/Localization.h"

bool EditToCallCommand::canExecute() { return nonEmpty(defaultPhoneNumber()); }

std::string EditToCallCommand::trimmed(const std::string& text) {
    const char* blanks = " \t\n\r\v\f";
    const auto first = text.find_first_not_of(blanks);
    // Text of blanks alone gives an empty string; without this test substr would throw on npos.
    if (first == std::string::npos) return std::string();
    // For " 12 " first is 1 and the last match is 2, so 2 - 1 + 1 = 2 characters remain.
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

void EditToCallCommand::onExecute() {
    logEvent("EV_COMMAND_EDIT_TO_CALL");
    const std::string number = phoneNumber().value_or("");
    const int32_t person = personId();
    holdUntilNotified();
    std::weak_ptr<OperationCommandBase> weak = weak_from_this();
    AlertWithTextInputViewHandler::showAlertWithTextFieldView(
        platform::L("Edit to call"), "", number, platform::L("Call"),
        [weak, person](const std::string& text) {
            auto record = CallLogDataModel::initWithPersonIdPhoneNumberLoadExtraInfo(person, trimmed(text), false);
            // The call below goes on even if the command is gone, since the person id was captured
            // by value.
            if (auto command = weak.lock()) command->notifyCommandExecuted();
            ZVCallActionController::logCallFromSource("LongPress");
            ZVCallActionController::controller()->makeCall(record);
        },
        [weak] {
            if (auto command = weak.lock()) command->notifyCommandExecuted();
        });
}
