/*
 * Settles the recipients in a fixed order: the target's own number, then a contact's only phone,
 * then a choice on a sheet. Each route that opens the composer goes through sendSmsTo, and the
 * command is held only while the sheet is up.
 */
#include "app/dialer/ui/operation/SendSMSCommand.h"

#include "app/contactinfo/ui/composer/ZVMFMessageActionController.h"
#include "app/dialer/ui/operation/PhoneChoice.h"
#include "app/uikit/AppContext.h"
#include "platform/ui/NavigationController.h"

bool SendSMSCommand::canExecute() { return nonEmpty(defaultPhoneNumber()); }

void SendSMSCommand::onExecute() {
    logEvent("EV_COMMAND_SEND_SMS");
    if (!nonEmpty(defaultPhoneNumber())) return;
    // A hit found by name carries an empty number: its contact's phones are offered then.
    if (auto own = phoneNumber(); nonEmpty(own)) {
        sendSmsTo(std::vector<std::string>{*own});
        return;
    }
    if (personId() <= 0) {
        sendSmsTo(std::nullopt);
        return;
    }
    const auto phones = PhoneChoice::phonesOf(personId());
    // One phone is used without asking; with none the composer opens without recipients.
    if (phones.size() < 2) {
        sendSmsTo(phones.empty() ? std::nullopt : std::optional(std::vector<std::string>{phones.front().number}));
        return;
    }
    // Must be set before onExecute returns, or execute() would send the closing notice with the
    // sheet still up.
    holdUntilNotified();
    choices_ = phones;
    PhoneChoice::show("Choose the number", PhoneChoice::contentOf(phones), kSheetType,
                      std::dynamic_pointer_cast<FennickPopUpSheetDelegate>(shared_from_this()), navController());
}

// Being static, it uses the application's navigation controller; the command's own one serves only
// the choice sheet.
void SendSMSCommand::sendSmsTo(const std::optional<std::vector<std::string>>& numbers) {
    ZVMFMessageActionController::sendMessageToNumbersWithMessagePresentedBy(
        numbers, "", std::shared_ptr<platform::ViewController>(AppContext::get().navigationController()));
}

void SendSMSCommand::doClickOnPopUpSheet(int index, int, const std::vector<std::string>& info) {
    const auto number = info.size() > 1 ? PhoneChoice::numberAt(choices_, index) : std::nullopt;
    // A row that matches no phone still opens the composer, with an empty recipient list.
    sendSmsTo(number ? std::vector<std::string>{*number} : std::vector<std::string>{});
    notifyCommandExecuted();
}

void SendSMSCommand::doClickOnCancelButtonWithTag(int) { notifyCommandExecuted(); }
