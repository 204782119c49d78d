#pragma once
// A user agent's calls on the SIP queue: an INVITE with an SDP offer over TCP (through an
// outbound proxy when given), its provisional and final answers, ACK, CANCEL and BYE; an
// incoming INVITE rung (180), answered (200 with the answer SDP) or rejected. One call
// at a time: an INVITE that comes while a call is up or being set up gets 480; one
// inside the established call (a re-INVITE) is answered through onReinvite, the call
// kept. Media is not here: the offer and answer carry whatever the media side chose.
// Every operation runs on the SIP queue.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

typedef struct belle_sip_provider belle_sip_provider_t;

namespace platform {

class SipQueue;

class SipCallAgent {
public:
    explicit SipCallAgent(SipQueue& queue);
    ~SipCallAgent();
    SipCallAgent(const SipCallAgent&) = delete;
    SipCallAgent& operator=(const SipCallAgent&) = delete;

    // Listens on TCP host:port (0: any free port); false when the port cannot be had.
    [[nodiscard]] bool start(const std::string& host, int port);
    // Or shares a provider someone else owns (the registration's), so that calls use the
    // registered connection; the provider must outlive this agent.
    void attach(belle_sip_provider_t* provider);
    int localPort() const;

    // Only INVITEs whose sender (its Via, or the address it came from) is this host are
    // taken; others get 403. Empty: any sender.
    std::string trustedHost;

    // --- Incoming calls.
    // Answered at once: the answer SDP for an offer, or "" to decline with 488.
    std::function<std::string(const std::string& offer)> onIncoming;
    // Or answered later through ring(), answer() and reject().
    struct Incoming {
        std::string offer;
        std::string fromUri;  // the caller's address as the request names it
        std::string message;  // the whole request
    };
    std::function<void(const Incoming&)> onIncomingCall;
    bool ring();
    bool answer(const std::string& sdp);
    // A final refusal, with its own reason phrase when given.
    bool reject(int status, const std::string& phrase = "");

    // A re-INVITE of the established call: the answer SDP (the media kept as it is), or ""
    // to refuse it with 488; the call goes on either way.
    std::function<std::string(const std::string& offer)> onReinvite;

    // Any other request (REGISTER, OPTIONS, ...) with its whole text: the status to answer
    // (405 when unset).
    std::function<int(const std::string& method, const std::string& message)> onOtherRequest;

    // --- Outgoing calls.
    struct Response {
        int status = 0;
        std::string reason;   // the reason phrase as received
        std::string message;  // the whole response
    };
    // Every answer to the INVITE, provisional ones too, before `done` for a final one.
    std::function<void(const Response&)> onResponse;
    // Told once per call placed: the final status and the answer SDP ("" unless 2xx).
    using Answered = std::function<void(int status, const std::string& answer)>;
    using Headers = std::vector<std::pair<std::string, std::string>>;
    void invite(const std::string& targetUri, const std::string& fromUri, const std::string& offer, Answered done,
                const Headers& headers = {}, const std::string& proxyUri = "");

    // Offers `sdp` again inside the established call; `done` hears the final status.
    // False when no call is established or a re-INVITE is already on its way.
    bool reinvite(const std::string& sdp, Answered done);

    // Ends the call whatever its state: BYE when established, CANCEL while our INVITE
    // waits, 603 for an incoming call not answered. False when there is no call.
    bool hangUp();
    // The far side ended the call (BYE, or CANCEL of an incoming call).
    std::function<void()> onRemoteHangup;
    // Extra headers on the 200 that answers the far side's BYE of our call.
    std::function<Headers()> byeAnswerHeaders;
    // The answer to our own BYE.
    std::function<void(const Response&)> onByeAnswered;
    // How many BYEs this agent received, and how many of its own were answered.
    int byesReceived() const { return byes_; }
    int byesAnswered() const { return byesAnswered_; }

    struct Impl;

private:
    SipQueue& queue_;
    std::unique_ptr<Impl> impl_;
    int byes_ = 0;
    int byesAnswered_ = 0;
};

// The Call-ID of a new call: the From and To user parts without their leading "+" and
// "-", then the time as whole seconds followed by its milliseconds unpadded
// ("123_456_17000000007"), at most 63 characters. 0, or -2 for a scheme other than sip
// or sips, -3 for no user part, -4 when nothing is left of one, -6 for a bad time.
int partiesCallId(const std::string& fromUri, const std::string& toUri, double now, std::string& out);

// A relay-only SDP offer or answer for G.729 at `host`:`port` (the relayed address).
std::string relayOnlySdp(const std::string& host, int port);
// The relay candidates' "host port" of an SDP, and whether any other kind is offered.
struct SdpCandidates {
    std::vector<std::pair<std::string, int>> relay;
    int others = 0;
};
SdpCandidates sdpCandidates(const std::string& sdp);

}  // namespace platform
