/*
 * Reads the number again when run; canExecute asks for a non-empty one, onExecute only for a
 * present one.
 */
#include "app/dialer/ui/operation/CopyPhoneNumberCommand.h"

#include "platform/ui/Pasteboard.h"

bool CopyPhoneNumberCommand::canExecute() { return nonEmpty(phoneNumber()); }

void CopyPhoneNumberCommand::onExecute() {
    logEvent("EV_COMMAND_COPY_NUMBER");
    if (auto number = phoneNumber()) platform::Pasteboard::general().setString(*number);
}
