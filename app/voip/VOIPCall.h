#pragma once
// The front door of free calls for the rest of the application (main thread): a free
// call chosen by the user goes out as a call-back request or a direct call behind its
// calling screen, with a one-time explanation or warning first; an incoming free call
// reaches the user as a local notification or the calling screen; the service's refusal
// of the account asks for a new login; the roaming notice is queued.
//
// The calling screens sit above this library: their pages come from the installed
// FreeCallScreensClient.
#include <functional>
#include <memory>
#include <string>

namespace platform {
class ViewController;
}

class VOIPCall {
public:
    // Modes of the calling screen.
    static constexpr int kModeCallBack = 0;
    static constexpr int kModeIncoming = 1;
    static constexpr int kModeOutgoing = 2;

    static void makeCall(const std::string& number);
    // Call-back allowed and wanted, in mainland China, on no data network or 2G.
    static bool decideUsingCallBackMode();
    // An incoming free call rings (the engine calls this on the main queue).
    static void onIncomingCall(const std::string& number);
    // Shows the calling screen for a waiting incoming call (also on every activation).
    static void checkIncomingCall();
    // The local notification of an incoming call: "<name> 来电...", its ring, the badge.
    static void alertIncomingCall(const std::string& number);
    // Logged in: the prompt to log in again ("Ok" runs okBlock, "Cancel" cancelBlock, each
    // when given); not logged in: nothing.
    static void needToRegisterAgainWithOkBlockCancelBlock(std::function<void()> okBlock,
                                                          std::function<void()> cancelBlock);
    // Queues the roaming notice with the notification scheduler (shown on going to the
    // background).
    static void alertInternationalRoaming();
};
