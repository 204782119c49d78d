#pragma once
// A user agent's calls on the SIP queue: an INVITE with an SDP offer over TCP, answered
// with 200 and an SDP answer, acknowledged, and ended with BYE. Media is not here: the
// offer and answer carry whatever addresses the media side chose (relayed ones only).
// Every operation runs on the SIP queue.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform {

class SipQueue;

class SipCallAgent {
public:
    explicit SipCallAgent(SipQueue& queue);
    ~SipCallAgent();
    SipCallAgent(const SipCallAgent&) = delete;
    SipCallAgent& operator=(const SipCallAgent&) = delete;

    // Listens on TCP host:port (0: any free port); false when the port cannot be had.
    bool start(const std::string& host, int port);
    int localPort() const;

    // An incoming INVITE's offer; the answer SDP, or "" to decline with 488.
    std::function<std::string(const std::string& offer)> onIncoming;
    // Told once per call placed: the final status and the answer SDP ("" unless 2xx).
    using Answered = std::function<void(int status, const std::string& answer)>;
    void invite(const std::string& targetUri, const std::string& fromUri, const std::string& offer, Answered done);
    // Ends the established call (BYE); false when there is none.
    bool hangUp();
    // How many BYEs this agent received.
    int byesReceived() const { return byes_; }
    // How many of this agent's BYEs were answered.
    int byesAnswered() const { return byesAnswered_; }

    struct Impl;

private:
    SipQueue& queue_;
    std::unique_ptr<Impl> impl_;
    int byes_ = 0;
    int byesAnswered_ = 0;
};

// A relay-only SDP offer or answer for G.729 at `host`:`port` (the relayed address).
std::string relayOnlySdp(const std::string& host, int port);
// The relay candidates' "host port" of an SDP, and whether any other kind is offered.
struct SdpCandidates {
    std::vector<std::pair<std::string, int>> relay;
    int others = 0;
};
SdpCandidates sdpCandidates(const std::string& sdp);

}  // namespace platform
