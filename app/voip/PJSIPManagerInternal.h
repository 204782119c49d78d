#pragma once
// Shared between the stack's start-up and its call control (PJSIPManager's two halves).
#include <cstdint>
#include <string>

#include "platform/sip/MediaSession.h"

namespace platform {
class SipCallAgent;
}

namespace PJSIPManagerInternal {

// Where the configured account sends its calls; SIP queue only.
struct AccountRoute {
    std::string accountUri;  // "sip:number@phone.domain"
    std::string proxyUri;    // the edge, port 5062 over TCP
    std::string edgeHost;
    platform::MediaRelay relay;  // the edge's relay and its login
};

platform::SipCallAgent* callAgent();  // nullptr while the stack is not started
const AccountRoute& route();
void attachCallAgent(platform::SipCallAgent& agent);  // sets the agent's call callbacks
bool takeDestroyAfterHangup();
void recordError(int code);
void resetCalls();  // SIP queue: drops the call without telling anyone
void markStartedForTesting();

}  // namespace PJSIPManagerInternal
