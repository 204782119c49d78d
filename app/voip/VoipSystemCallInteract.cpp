#include "app/voip/VoipSystemCallInteract.h"

#include <utility>

#include "app/voip/PJSIPManager.h"
#include "platform/dispatch/Queue.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/telephony/CallCenter.h"

namespace {

// Main thread only.
std::weak_ptr<SystemCallDelegate> g_systemCallDelegate;
// Never destroyed at exit: the telephony thread may be gone by then.
platform::CallCenter* g_callCenter = nullptr;

}  // namespace

void VoipSystemCallInteract::setSystemCallDelegate(std::weak_ptr<SystemCallDelegate> delegate) {
    g_systemCallDelegate = std::move(delegate);
    if (g_systemCallDelegate.lock()) {
        setupGSMInteraction();
    } else {
        removeCTCallCenterCb();
    }
}

bool VoipSystemCallInteract::hasSystemCallDelegate() { return !g_systemCallDelegate.expired(); }

void VoipSystemCallInteract::setupGSMInteraction() {
    if (g_callCenter) return;
    g_callCenter = new platform::CallCenter();
    g_callCenter->setCallEventHandler(
        [](const platform::CTCall& call) { platform::runOnMainAndWait([call] { handleGSMCallInteraction(call); }); });
}

void VoipSystemCallInteract::removeCTCallCenterCb() {
    if (!g_callCenter) return;
    g_callCenter->setCallEventHandler(nullptr);
    // An event may be running on the telephony thread and waiting for the main thread:
    // the centre is let go elsewhere, so the main thread never waits for it.
    std::shared_ptr<platform::CallCenter> centre(std::exchange(g_callCenter, nullptr));
    platform::Queue::global()->async([centre]() mutable { centre.reset(); });
}

void VoipSystemCallInteract::handleGSMCallInteraction(const platform::CTCall& call) {
    auto delegate = g_systemCallDelegate.lock();
    if (!delegate) return;
    if (call.callState == platform::CTCallStateIncoming) {
        PJSIPManager::onSystemIncomingCall();
        delegate->onSysIncomingCall();
    } else if (call.callState == platform::CTCallStateDisconnected) {
        PJSIPManager::onSystemIncomingCallHangup();
        delegate->onSysHangupCall();
    } else if (call.callState == platform::CTCallStateConnected) {
        PJSIPManager::onSystemIncomingCallConnected();
        delegate->onSystemCallConnected();
    }
}

bool VoipSystemCallInteract::hasCellularCall() {
    static platform::CallCenter* observer = new platform::CallCenter();
    return !observer->currentCalls().empty();
}
