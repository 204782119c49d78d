/*
 * Simulates the mail and text composers by keeping the presented one of each kind in a static slot
 * and passing results to its delegate. Presenting fills the slot and dismissing empties it; the
 * text composer also calls the screen hooks at both points. A result does not close a composer
 * that has a delegate, so the delegate is expected to dismiss it.
 */
#include "platform/kits/MessageComposers.h"

#include <atomic>

#include "platform/base/HookSlot.h"

namespace platform {
namespace {

std::atomic<bool> gCanSendMail{true};
std::atomic<bool> gCanSendText{true};
std::atomic<bool> gSendingFails{false};
HookSlot<void(const std::shared_ptr<MessageComposer>&, const std::shared_ptr<ViewController>&, bool)> gScreenShow;
HookSlot<void(MessageComposer&, bool)> gScreenHide;

std::vector<MessageComposer::SentMessage>& sent() {
    static std::vector<MessageComposer::SentMessage> s;
    return s;
}

// An owning reference: it keeps the composer alive on screen even when the page that made it lets
// go.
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
    // Needs a composer already owned by a shared_ptr; otherwise shared_from_this throws
    // std::bad_weak_ptr.
    presentedMail() = shared_from_this();
}

void MailComposer::dismiss(bool) {
    presented_ = false;
    // An older composer dismissed late must not clear the slot of a newer one.
    if (presentedMail().get() == this) presentedMail().reset();
}

std::shared_ptr<MailComposer> MailComposer::presented() { return presentedMail(); }

bool MailComposer::finishPresented(int result) {
    // The local reference keeps the composer alive while its delegate dismisses it.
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

void MessageComposer::presentOver(const std::shared_ptr<ViewController>& page, bool animated) {
    page_ = page;
    presented_ = true;
    presentedMessage() = shared_from_this();
    if (auto show = gScreenShow.get()) show(shared_from_this(), page, animated);
}

void MessageComposer::dismiss(bool animated) {
    // Remembered so that a repeated dismiss does not call the hide hook again. The caller must
    // hold a reference, because emptying the slot may release the composer before the hook uses
    // it.
    const bool wasPresented = presented_;
    presented_ = false;
    if (presentedMessage().get() == this) presentedMessage().reset();
    if (!wasPresented) return;
    if (auto hide = gScreenHide.get()) hide(*this, animated);
}

void MessageComposer::setScreen(ScreenShow show, ScreenHide hide) {
    gScreenShow.set(std::move(show));
    gScreenHide.set(std::move(hide));
}

void MessageComposer::send(const std::vector<std::string>& recipients, const std::string& body) {
    if (!presented_) return;
    if (gSendingFails) {
        finish(Failed);
        return;
    }
    // Stored before finish, so the delegate already finds the message in sentMessages. A failed
    // send stores nothing.
    sent().push_back({recipients, body});
    finish(Sent);
}

void MessageComposer::cancel() {
    if (presented_) finish(Cancelled);
}

void MessageComposer::finish(int result) {
    // Without a delegate, dismiss empties the slot and then still passes this composer to the hide
    // hook, so it must outlive that.
    auto keep = shared_from_this();
    if (auto d = messageComposeDelegate())
        d->messageComposeViewControllerDidFinishWithResult(*this, result);
    else
        dismiss(true);
}

std::vector<MessageComposer::SentMessage> MessageComposer::sentMessages() { return sent(); }
void MessageComposer::setSendingFails(bool fails) { gSendingFails = fails; }

std::shared_ptr<MessageComposer> MessageComposer::presented() { return presentedMessage(); }

// Goes straight to the delegate, not through finish: with no delegate the composer stays presented
// and the answer is still true.
bool MessageComposer::finishPresented(int result) {
    auto composer = presentedMessage();
    if (!composer) return false;
    if (auto d = composer->messageComposeDelegate())
        d->messageComposeViewControllerDidFinishWithResult(*composer, result);
    return true;
}

// The screen hooks stay in place, and the hide hook is not called for a composer still showing.
void MessageComposer::resetForTesting() {
    presentedMessage().reset();
    gCanSendText = true;
    gSendingFails = false;
    sent().clear();
}

}  // namespace platform
