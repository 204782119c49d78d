/*
 * Presents the system mail composer and runs the caller's block that fits the outcome. The shorter
 * sends pass down to the address-list one, which stores the four blocks in the controller, where
 * mailComposeControllerDidFinishWithResult finds them. The shared controller has one set of
 * blocks, so a new send replaces those of the send before.
 */
#include "app/contactinfo/ui/composer/ZVMFMailActionController.h"

#include "app/contactinfo/ui/composer/ComposerAlert.h"
#include "platform/foundation/Localization.h"

using platform::Localization;

std::shared_ptr<ZVMFMailActionController> ZVMFMailActionController::controller() {
    // Shared ownership is needed for weak_from_this, which gives the composer its delegate.
    static const auto shared = std::make_shared<ZVMFMailActionController>();
    return shared;
}

void ZVMFMailActionController::sendEmailToAddressWithSubjectWithMessagePresentedBy(
    const std::optional<std::string>& address, const std::string& subject, const std::string& message,
    const Page& page) {
    // Null blocks are allowed, as each is tested before it is called; they also clear what an
    // earlier send left behind.
    sendEmailToAddressWithSubjectWithMessagePresentedBySentCancelledSavedFailed(address, subject, message, page,
                                                                                nullptr, nullptr, nullptr, nullptr);
}

void ZVMFMailActionController::sendEmailToAddressWithSubjectWithMessagePresentedBySentCancelledSavedFailed(
    const std::optional<std::string>& address, const std::string& subject, const std::string& message, const Page& page,
    Block sentBlock, Block cancelledBlock, Block savedBlock, Block failedBlock) {
    std::vector<std::string> addresses;
    // A missing or empty address leaves the recipient list empty instead of adding an empty
    // recipient.
    if (address && !address->empty()) addresses.push_back(*address);
    sendEmailToAddressesWithSubjectWithMessagePresentedBySentCancelledSavedFailed(
        addresses, subject, message, page, std::move(sentBlock), std::move(cancelledBlock), std::move(savedBlock),
        std::move(failedBlock));
}

void ZVMFMailActionController::sendEmailToAddressesWithSubjectWithMessagePresentedBySentCancelledSavedFailed(
    const std::vector<std::string>& addresses, const std::string& subject, const std::string& message, const Page& page,
    Block sentBlock, Block cancelledBlock, Block savedBlock, Block failedBlock) {
    // Stored before the check below, because the path for a device that can't send already calls
    // the stored failed block.
    sent = std::move(sentBlock);
    cancelled = std::move(cancelledBlock);
    saved = std::move(savedBlock);
    failed = std::move(failedBlock);
    if (!platform::MailComposer::canSendMail()) {
        // No composer exists on this path, so this is the only report the caller gets; it comes
        // before the alert.
        if (failed) failed();
        ComposerAlert::show(Localization::localizedString("set email account", ""),
                            Localization::localizedString("OK", ""));
        return;
    }
    auto composer = std::make_shared<platform::MailComposer>();
    composer->setSubject(subject);
    composer->setToRecipients(addresses);
    composer->setMessageBody(message, false);
    // Set before presenting, so the composer has its delegate from the moment it appears.
    composer->setMailComposeDelegate(weak_from_this());
    composer->presentOver(page, true);
}

void ZVMFMailActionController::mailComposeControllerDidFinishWithResult(platform::MailComposer& composer, int result,
                                                                        const std::optional<std::string>&) {
    // The block is copied out of its member because it may itself start another send, which would
    // replace the stored function while it runs.
    Block block;
    switch (result) {
    case platform::MailComposer::Cancelled: block = cancelled; break;
    case platform::MailComposer::Saved: block = saved; break;
    case platform::MailComposer::Sent: block = sent; break;
    case platform::MailComposer::Failed: block = failed; break;
    // An unlisted result runs no block, but the composer is still dismissed below.
    default: break;
    }
    if (block) block();
    composer.dismiss(true);
    // Clearing the delegate keeps this composer from reporting here again, when the stored blocks
    // may belong to a later send.
    composer.setMailComposeDelegate({});
}
