#pragma once
// One call's voice on a relayed address of the media relay (TURN over UDP): G.729 in
// RTP (payload type 18, two frames a packet, silence sent every 5 s) from the sound
// device's microphone, and the
// far side's packets through oRTP's adaptive jitter buffer to its speaker, with
// concealment of what is missing. Forward error correction (payload type 102) protects
// the outgoing stream with our own announced values and repairs the incoming one with
// the peer's. Before any voice the two relayed addresses are checked with STUN Binding
// requests through the relays, signed with the short-term credentials each side
// announced in its SDP.
//
// Everything runs on one thread (the SIP queue); stats() may be read from any thread.
//   MediaSession m(device, MediaSession::Role::Controlling, fec);
//   m.allocate(relay); offer = m.localSdp(); ... m.start(answer); m.startPacing(queue);
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/base/Mutex.h"
#include "platform/dispatch/Duration.h"
#include "platform/sip/Fec.h"

namespace platform {

class SipQueue;
class SoundDevice;

struct MediaRelay {
    std::string host;
    uint16_t port = 0;
    std::string user;
    std::string password;
    // The realm the login belongs to; "*" answers whichever realm the relay names.
    std::string realm = "*";
};

// Five figures of a measured quantity (milliseconds here): min, mean, max, the last value
// and the standard deviation; all 0 before any value.
struct MediaSpread {
    int min = 0, mean = 0, max = 0, last = 0, dev = 0;
};

struct MediaStats {
    int sent = 0;            // voice packets handed to the relay
    int repairsSent = 0;     // repair packets handed to the relay
    int received = 0;        // distinct voice packets received, rebuilt ones included
    int expected = 0;        // from the first to the highest sequence number received
    int repaired = 0;        // voice packets rebuilt from repair packets
    int duplicates = 0;      // voice packets received again
    int reordered = 0;       // voice packets that came after a later one
    int played = 0;          // packets taken from the jitter buffer and played
    int concealed = 0;       // frames concealed after the first packet was played
    double meanDelayMs = 0;  // mean time packets waited in the jitter buffer
    // Receiving: packets the jitter buffer dropped (late or over its size); time between
    // loss events; interarrival jitter (the estimate of RTP, sampled per packet).
    int discarded = 0;
    MediaSpread lossPeriod, jitter;
    // The jitter buffer: its mean size, the steps played before the first packet, the
    // steps that found it empty, the longest and mean run of such steps, the wait.
    int bufferSizeMs = 0;
    int prefetch = 0;
    int empty = 0;
    int longestBurst = 0, meanBurst = 0;
    MediaSpread delay;  // dev unused
    // Sending, as the far side's receiver reports (RTCP, muxed on the voice address)
    // tell: how many of our packets it lost, and its jitter figures.
    int reports = 0;
    int farLost = 0;
    MediaSpread farJitter;
    // The sequence buffer (voice packets after repair, before the jitter buffer): every
    // packet put, late and duplicate ones included, those counted lost, late ones,
    // duplicates and loss bursts of 1 … 6 and 7 or more packets.
    int seqTotal = 0, seqLost = 0, late = 0, seqDuplicates = 0;
    std::array<int, 7> lossBursts{};
    // The play step: frame requests, gap runs of 1 … 10 and 11 or more frames, and the
    // frames of those runs (the wait before the first packet included).
    int gets = 0;
    std::array<int, 11> gapRuns{};
    int gapFrames = 0;
    bool connected = false;  // the connectivity check succeeded
    bool failed = false;     // no answer to the checks in time
};

class MediaSession {
public:
    enum class Role { Controlling, Controlled };
    static constexpr double kFrameSeconds = 0.02;
    static constexpr int kCheckTicks = 250;  // 5 s of checks before giving up

    MediaSession(std::shared_ptr<SoundDevice> device, Role role, FecParams localFec);
    ~MediaSession();
    MediaSession(const MediaSession&) = delete;
    MediaSession& operator=(const MediaSession&) = delete;

    // Takes a relayed address (blocking, bounded); false on refusal or silence.
    bool allocate(const MediaRelay& relay, Duration timeout = Duration(3));
    // The SDP offer or answer: the relay candidate only, the check credentials, G.729,
    // telephone events and, when on, the repair-flow attribute.
    std::string localSdp() const;
    // Takes the far side's SDP: its relay candidate is permitted and checked; false when
    // it offers no relay candidate or the permission is refused.
    [[nodiscard]] bool start(const std::string& remoteSdp);
    // One 20-ms step: takes what arrived, checks or sends, plays one frame.
    void tick();
    // Runs tick() every 20 ms of the platform clock on `queue` until stop().
    void startPacing(SipQueue& queue);
    void stop();
    MediaStats stats() const;
    // Ends the stream: stops pacing and writes its statistics lines to onLog (the
    // sequence buffer's "stat: …", the jitter buffer's summary and
    // "jbuf_loss_distribution=…"), once. Answers the final figures.
    MediaStats finish();
    std::function<void(const std::string& line)> onLog;

    // The far side hears silence while muted.
    void setMuted(bool muted);
    // With detection on (the default) silence is sent at most every 5 s, the packets
    // between left out (the timestamps go on, the numbering does not).
    void setVoiceActivityDetection(bool on);
    // While another call has the device, nothing is taken from the microphone or played.
    void setDeviceReleased(bool released);
    // Queues one in-band DTMF digit (0-9, *, #, A-D): 200 ms of its two tones, then
    // 300 ms of silence; false for any other character.
    [[nodiscard]] bool sendDtmf(char digit);

    // Tests and benchmarks: whether this datagram to the relay is lost on the way.
    std::function<bool(std::string_view datagram)> dropOutgoing;
    // Steps between our receiver reports (5 s).
    int reportTicks = 250;
    // Each packet played, with the time it waited in the jitter buffer.
    std::function<void(double delayMs)> onPlayed;
    // Each packet rebuilt from repair packets, with how long after its time it came (its
    // time: that of the latest packet received, less 20 ms per number between them).
    std::function<void(double lateMs)> onRebuilt;

    // The jitter buffer's starting depth (it adapts from there): without repair of the
    // incoming stream, and with it, where a rebuilt packet comes up to a group later
    // than its time and is only played if the buffer still waits for it. Set before
    // start().
    static constexpr int kJitterDepthMs = 60;
    static constexpr int kRepairJitterDepthMs = 160;
    int jitterDepthMs = kJitterDepthMs;
    int repairJitterDepthMs = kRepairJitterDepthMs;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
    mutable Mutex statsMutex_;
    MediaStats stats_ GUARDED_BY(statsMutex_);
};

}  // namespace platform
