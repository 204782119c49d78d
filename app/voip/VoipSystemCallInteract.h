#pragma once
// Cellular calls during a free call: while a delegate (the calling screen) is set, the
// telephony call centre's events reach the SIP manager and then the delegate, on the main
// thread. Without a delegate no event reaches either.
#include <memory>

namespace platform {
struct CTCall;
}

class SystemCallDelegate {
public:
    virtual ~SystemCallDelegate() = default;
    virtual void onSysIncomingCall() = 0;
    virtual void onSysHangupCall() = 0;
    virtual void onSystemCallConnected() = 0;
};

class VoipSystemCallInteract {
public:
    // Main thread. A delegate installs the call-centre handler; none removes it.
    static void setSystemCallDelegate(std::weak_ptr<SystemCallDelegate> delegate);
    // Main thread: whether a delegate is set and still alive (a released screen reads as none).
    static bool hasSystemCallDelegate();
    static void setupGSMInteraction();
    static void removeCTCallCenterCb();
    // Main thread: incoming, disconnected or connected calls go to the SIP manager, then
    // to the delegate; a dialling call changes nothing.
    static void handleGSMCallInteraction(const platform::CTCall& call);
    // Whether the phone has a cellular call that has not ended (any thread).
    static bool hasCellularCall();
};
