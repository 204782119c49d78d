/*
 * Forwards message box requests to two replaceable hooks, so callers need no link to the message
 * box itself; install() replaces both, and an empty function switches that request off.
 */
#include "app/account/relogin/MessageBoxRequests.h"

#include "platform/base/HookSlot.h"

namespace {

platform::HookSlot<void(const std::string&, const std::string&, int, const std::string&, int)> gAddMessageHook;
platform::HookSlot<void()> gShowMessageHook;

}  // namespace

void MessageBoxRequests::install(Add add, Show show) {
    gAddMessageHook.set(std::move(add));
    gShowMessageHook.set(std::move(show));
}

void MessageBoxRequests::addMessage(const std::string& title, const std::string& subtitle, int type,
                                    const std::string& registerNumber, int priority) {
    // The hook is fetched once, and that same local is tested and called.
    if (auto add = gAddMessageHook.get()) add(title, subtitle, type, registerNumber, priority);
}

void MessageBoxRequests::showMessage() {
    if (auto show = gShowMessageHook.get()) show();
}
