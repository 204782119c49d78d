/*
 * Opens the platform's text composer and routes its answer back to the caller's blocks. The
 * convenience overloads funnel into the one that takes a recipient list and three blocks. That one
 * puts a fresh controller into a file-local slot, then either refuses at once or presents a
 * composer with that controller as delegate. The result later arrives at the delegate method,
 * which runs the matching block, dismisses the composer and lets the slot go.
 */
#include "app/contactinfo/ui/composer/ZVMFMessageActionController.h"

#include "app/contactinfo/ui/composer/ComposerAlert.h"
#include "platform/foundation/Localization.h"

using platform::Localization;

namespace {
std::shared_ptr<ZVMFMessageActionController>& slot() {
    static std::shared_ptr<ZVMFMessageActionController> s;
    return s;
}
}  // namespace

std::shared_ptr<ZVMFMessageActionController> ZVMFMessageActionController::current() { return slot(); }

void ZVMFMessageActionController::sendMessageToNumberWithMessagePresentedBy(const std::optional<std::string>& number,
                                                                            const std::string& message,
                                                                            const Page& page) {
    sendMessageToNumberWithMessagePresentedBySentCancelledFailed(number, message, page, nullptr, nullptr, nullptr);
}

void ZVMFMessageActionController::sendMessageToNumberWithMessagePresentedBySentCancelledFailed(
    const std::optional<std::string>& number, const std::string& message, const Page& page, Block sentBlock,
    Block cancelledBlock, Block failedBlock) {
    std::vector<std::string> numbers;
    // A missing or empty number still yields a list, just an empty one, so the composer receives
    // {} here. A missing list given to the list overloads stays nullopt.
    if (number && !number->empty()) numbers.push_back(*number);
    sendMessageToNumbersWithMessagePresentedBySentCancelledFailed(numbers, message, page, std::move(sentBlock),
                                                                  std::move(cancelledBlock), std::move(failedBlock));
}

void ZVMFMessageActionController::sendMessageToNumbersWithMessagePresentedBy(
    const std::optional<std::vector<std::string>>& numbers, const std::string& message, const Page& page) {
    sendMessageToNumbersWithMessagePresentedBySentCancelledFailed(numbers, message, page, nullptr, nullptr, nullptr);
}

void ZVMFMessageActionController::sendMessageToNumbersWithMessagePresentedBySentCancelledFailed(
    const std::optional<std::vector<std::string>>& numbers, const std::string& message, const Page& page,
    Block sentBlock, Block cancelledBlock, Block failedBlock) {
    auto controller = std::make_shared<ZVMFMessageActionController>();
    // Stored before the capability check, so current() is already the new controller when the
    // failure block runs.
    slot() = controller;
    controller->sent = std::move(sentBlock);
    controller->cancelled = std::move(cancelledBlock);
    controller->failed = std::move(failedBlock);
    if (!platform::MessageComposer::canSendText()) {
        if (controller->failed) controller->failed();
        // Shown whether or not the caller passed a failure block: most pass none.
        ComposerAlert::show(Localization::localizedString("sms_cannot_send", ""),
                            Localization::localizedString("OK", ""));
        return;
    }
    auto composer = std::make_shared<platform::MessageComposer>();
    composer->setBody(message);
    composer->setRecipients(numbers);
    composer->setMessageComposeDelegate(controller);
    composer->presentOver(page, true);
}

void ZVMFMessageActionController::messageComposeViewControllerDidFinishWithResult(platform::MessageComposer& composer,
                                                                                  int result) {
    auto keep = shared_from_this();  // the slot lets go below
    // An unknown result such as 7 matches no case and leaves this empty: no block runs, yet the
    // composer is still dismissed and the slot emptied.
    Block block;
    switch (result) {
    case platform::MessageComposer::Cancelled: block = cancelled; break;
    case platform::MessageComposer::Sent: block = sent; break;
    case platform::MessageComposer::Failed: block = failed; break;
    default: break;
    }
    if (block) block();
    composer.dismiss(true);
    composer.setMessageComposeDelegate({});
    // The block above may have started another send, which puts its own controller in the slot.
    // The comparison leaves that newer one alone.
    if (slot() == keep) slot().reset();
}
