#include "platform/kits/MessageComposers.h"

#include <atomic>

namespace platform {
namespace {

std::atomic<bool> gCanSendMail{true};
std::atomic<bool> gCanSendText{true};

std::shared_ptr<MailComposer>& presentedMail() {
    static std::shared_ptr<MailComposer> c;
    return c;
}
std::shared_ptr<MessageComposer>& presentedMessage() {
    static std::shared_ptr<MessageComposer> c;
    return c;
}

}  // namespace

bool MailComposer::canSendMail() { return gCanSendMail; }
void MailComposer::setCanSendMail(bool can) { gCanSendMail = can; }

void MailComposer::presentOver(const std::shared_ptr<ViewController>& page, bool) {
    page_ = page;
    presented_ = true;
    presentedMail() = shared_from_this();
}

void MailComposer::dismiss(bool) {
    presented_ = false;
    if (presentedMail().get() == this) presentedMail().reset();
}

std::shared_ptr<MailComposer> MailComposer::presented() { return presentedMail(); }

bool MailComposer::finishPresented(int result) {
    auto composer = presentedMail();
    if (!composer) return false;
    if (auto d = composer->mailComposeDelegate())
        d->mailComposeControllerDidFinishWithResult(*composer, result, std::nullopt);
    return true;
}

void MailComposer::resetForTesting() {
    presentedMail().reset();
    gCanSendMail = true;
}

bool MessageComposer::canSendText() { return gCanSendText; }
void MessageComposer::setCanSendText(bool can) { gCanSendText = can; }

void MessageComposer::presentOver(const std::shared_ptr<ViewController>& page, bool) {
    page_ = page;
    presented_ = true;
    presentedMessage() = shared_from_this();
}

void MessageComposer::dismiss(bool) {
    presented_ = false;
    if (presentedMessage().get() == this) presentedMessage().reset();
}

std::shared_ptr<MessageComposer> MessageComposer::presented() { return presentedMessage(); }

bool MessageComposer::finishPresented(int result) {
    auto composer = presentedMessage();
    if (!composer) return false;
    if (auto d = composer->messageComposeDelegate())
        d->messageComposeViewControllerDidFinishWithResult(*composer, result);
    return true;
}

void MessageComposer::resetForTesting() {
    presentedMessage().reset();
    gCanSendText = true;
}

}  // namespace platform
