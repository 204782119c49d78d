/*
 * Carries the voice of one call over a TURN relay: it checks the path with signed STUN requests,
 * sends G.729 in RTP with optional repair packets, and plays what arrives. allocate() comes first,
 * since localSdp() is empty without a relayed address; start() then takes the peer's SDP and
 * builds the receiving side. After that tick() does one 20 ms step: it drains the socket, sends a
 * check if one is due, sends a voice packet, maybe a report, and plays one frame. Received voice
 * goes through deliver() into oRTP's jitter buffer over loopback, while rebuilt packets wait in a
 * map that play() turns to when the buffer has nothing. Figures are copied into stats_ under
 * statsMutex_ for stats() to read.
 */
#include "platform/sip/MediaSession.h"

#include <ortp/ortp.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <deque>
#include <string_view>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <vector>

#include "platform/dispatch/Clock.h"
#include "platform/media/SoundDevice.h"
#include "platform/net/UdpSocket.h"
#include "platform/sip/G729Codec.h"
#include "platform/sip/PlayoutGaps.h"
#include "platform/sip/RtpSeqBuffer.h"
#include "platform/sip/SipCallAgent.h"
#include "platform/sip/SipLibrary.h"
#include "platform/sip/SipQueue.h"
#include "platform/sip/StackInit.h"
#include "platform/sip/Stun.h"
#include "platform/sip/TurnAllocation.h"

namespace platform {

namespace {

constexpr int kVoicePayloadType = 18;
// 20 ms at 8000 Hz, which is two G.729 frames of 80 samples.
constexpr uint32_t kTsPerPacket = 160;
constexpr uint32_t kRelayPriority = 16777215;
constexpr int kCheckEvery = 5;  // ticks between checks (100 ms)

std::string randomText(size_t n) {
    static const char* chars = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device rd;
    std::string s;
    for (size_t i = 0; i < n; ++i) s += chars[rd() % 62];
    return s;
}

// Finds the first "a=name:" line and returns the rest of it, also when it ends the text without a
// line break. The 3 skips "a=" and the colon. A missing attribute gives an empty string, which
// start() takes as no credentials.
std::string sdpValue(const std::string& sdp, const std::string& name) {
    size_t at = sdp.find("a=" + name + ":");
    if (at == std::string::npos) return "";
    at += name.size() + 3;
    size_t end = sdp.find_first_of("\r\n", at);
    return sdp.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

// Reads four bytes, most significant first. The caller must have checked that they exist. The
// casts through uint8_t keep a byte of 0x80 or more from spreading its sign over the higher bits.
uint32_t mediaGet32(const std::string& d, size_t at) {
    return (uint32_t(uint8_t(d[at])) << 24) | (uint32_t(uint8_t(d[at + 1])) << 16) |
           (uint32_t(uint8_t(d[at + 2])) << 8) | uint32_t(uint8_t(d[at + 3]));
}

// Running min, mean, max, last and deviation of a measured value.
struct Spread {
    int n = 0;
    double min = 0, max = 0, sum = 0, sumSq = 0, last = 0;
    void add(double v) {
        min = n ? std::min(min, v) : v;
        max = n ? std::max(max, v) : v;
        ++n;
        sum += v;
        sumSq += v * v;
        last = v;
    }
    MediaSpread figures() const {
        if (!n) return {};
        double mean = sum / n;
        // Rounding can push the difference slightly below zero when the values are nearly equal,
        // and the square root would then fail. For 10 and 20 the mean is 15 and the variance 250 -
        // 225 = 25, so the deviation is 5.
        double var = std::max(0.0, sumSq / n - mean * mean);
        return {int(std::lround(min)), int(std::lround(mean)), int(std::lround(max)), int(std::lround(last)),
                int(std::lround(std::sqrt(var)))};
    }
};

constexpr uint8_t kRtcpSenderReport = 200, kRtcpReceiverReport = 201;

}  // namespace

// The session's working state. These fields have no lock of their own; only the pacing flag and
// the copies in the owner's stats_ are guarded.
struct MediaSession::Impl {
    MediaSession* owner = nullptr;
    std::shared_ptr<SoundDevice> device;
    Role role;
    FecParams localFec;
    std::unique_ptr<TurnAllocation> turn = std::make_unique<TurnAllocation>();
    std::optional<SocketAddress> peer;

    // Connectivity checks.
    std::string localUfrag = randomText(8), localPwd = randomText(24);
    std::string remoteUfrag, remotePwd;
    uint64_t tieBreaker = (uint64_t(std::random_device{}()) << 32) | std::random_device{}();
    // Transaction ids of checks still waiting for an answer. A success response counts only if its
    // id is here.
    std::set<std::string> liveChecks;
    int checkTicks = 0;
    bool connected = false, failed = false, started = false;

    // Sending.
    G729Codec codec;  // both directions: one encoder and one decoder state
    // The sequence number grows by one for each voice packet sent, the timestamp by 160 for each
    // tick that sends voice or skips it as silence.
    uint16_t seq = uint16_t(std::random_device{}());
    uint32_t sendTs = std::random_device{}();
    uint32_t ssrc = std::random_device{}();
    std::unique_ptr<FecEncoder> fecEncoder;

    // Receiving: voice goes through oRTP's jitter buffer, fed over loopback.
    RtpSession* rtp = nullptr;
    UdpSocket feed;
    std::optional<SocketAddress> rtpAddress;
    std::unique_ptr<FecDecoder> fecDecoder;
    // The playout clock, moved on by 160 at the end of each tick. Arrival times and delays are
    // measured in its units, so their resolution is 20 ms.
    uint32_t playTs = 0;
    // The playout clock at a packet's arrival, indexed by its 16-bit sequence number.
    std::vector<uint32_t> arrivedAt = std::vector<uint32_t>(65536, 0);
    // Marks the sequence numbers already received or rebuilt. deliver() clears marks ahead of the
    // stream so that numbers can be used again after a wrap.
    std::vector<uint8_t> seen = std::vector<uint8_t>(65536, 0);
    bool anyReceived = false, anyPlayed = false;
    bool anyOriginal = false;  // the latest packet that came itself (not rebuilt), and when
    uint16_t latestSeq = 0;
    uint32_t latestAt = 0;
    uint16_t lastPlayed = 0;
    std::map<uint16_t, std::string> rebuiltPackets;
    uint32_t firstSeq = 0;
    // The upper 16 bits count the wraps of the sequence number, the lower 16 are the number
    // itself.
    uint32_t highest = 0;  // extended
    double delaySum = 0;
    int receivedCount = 0;  // distinct voice packets, rebuilt ones included
    uint32_t remoteSsrc = 0;
    Spread lossPeriod, jitter, delay, farJitter;
    double lastLossAt = -1;
    bool haveTransit = false;
    double lastTransit = 0, jitterTs = 0;  // the RTP jitter estimate, in timestamp units
    // Ticks without audio count as prefetch before the first packet has played and as empty
    // afterwards. emptyRun is the gap still open; bursts and burstSum cover the gaps that have
    // ended.
    int prefetch = 0, empty = 0, emptyRun = 0, bursts = 0, burstSum = 0, longestBurst = 0;
    RtpSeqBuffer seqBuffer{RtpSeqBuffer::kStreamCapacity};
    PlayoutGaps gaps;
    bool finished = false;

    // Receiver reports, muxed with the voice when both sides announce it.
    bool rtcpMux = false;
    int reportTick = 0;
    int farLost = 0, reports = 0;

    // Pacing; off once stopped, so that a step already on its way does nothing.
    struct Pacing {
        Mutex mutex;
        bool on GUARDED_BY(mutex) = true;
        SipQueue* queue = nullptr;
        uint64_t timer = 0;
        bool running() {
            MutexLock lock(mutex);
            return on;
        }
    };
    std::shared_ptr<Pacing> pacing;
    bool muted = false;
    bool deviceReleased = false;
    std::deque<char> dtmf;  // digits still to sound, the first one sounding
    int dtmfFrame = 0;      // frames of the first digit already sent
    double epoch = 0;
    uint64_t ticks = 0;

    // Checks, voice, repairs and reports leave through here, so the owner's dropOutgoing hook sees
    // them all and can discard a datagram by answering true. The peer must be set, which start()
    // does.
    void send(const std::string& datagram) {
        if (owner->dropOutgoing && owner->dropOutgoing(datagram)) return;
        (void)turn->send(*peer, datagram);  // media is lossy: a datagram not sent is one lost
    }

    void sendCheck() {
        std::string txid = stun::newTxid();
        std::string body;
        // The receiver's name comes first and the sender's second, and the request is signed with
        // the receiver's password. handleStun() expects the mirror image in what it gets.
        stun::attr(body, stun::kAttrUsername, remoteUfrag + ":" + localUfrag);
        std::string v;
        stun::put32(v, kRelayPriority);
        stun::attr(body, stun::kAttrPriority, v);
        std::string tb;
        stun::put32(tb, uint32_t(tieBreaker >> 32));
        stun::put32(tb, uint32_t(tieBreaker));
        if (role == Role::Controlling) {
            stun::attr(body, stun::kAttrControlling, tb);
            stun::attr(body, stun::kAttrUseCandidate, "");
        } else {
            stun::attr(body, stun::kAttrControlled, tb);
        }
        liveChecks.insert(txid);
        send(stun::sign(stun::kBindingRequest, txid, body, remotePwd));
    }

    void handleStun(const std::string& data) {
        auto m = stun::parse(data);
        if (!m) return;
        if (m->type == stun::kBindingRequest) {
            auto user = m->find(stun::kAttrUsername);
            if (!user || *user != localUfrag + ":" + remoteUfrag || !stun::verify(data, localPwd)) return;
            std::string body;
            stun::attr(body, stun::kAttrMappedXor, stun::xorAddress(*peer));
            send(stun::sign(stun::kBindingSuccess, m->txid, body, localPwd));
            if (!connected) sendCheck();  // triggered check
        } else if (m->type == stun::kBindingSuccess) {
            // The answer must belong to a check still open and be signed with the peer's password,
            // the one the request was signed with.
            if (!liveChecks.count(m->txid) || !stun::verify(data, remotePwd)) return;
            // One good answer settles the path; later answers to the other checks find no id and
            // are ignored.
            liveChecks.clear();
            connected = true;
        }
    }

    // Takes in one voice packet, either from the network or rebuilt by the FEC decoder, and counts
    // it before passing it on. Both kinds share the counting, but a rebuilt packet ends in
    // rebuiltPackets, while an original goes to the jitter buffer and the FEC decoder.
    void deliver(const std::string& packet, bool rebuilt) {
        uint16_t s = uint16_t((uint8_t(packet[2]) << 8) | uint8_t(packet[3]));
        seqBuffer.put(s);
        {
            MutexLock lock(owner->statsMutex_);
            auto& st = owner->stats_;
            st.seqTotal = seqBuffer.total();
            st.seqLost = seqBuffer.totalLost();
            st.late = seqBuffer.late();
            st.seqDuplicates = seqBuffer.duplicates();
            st.lossBursts = seqBuffer.bursts();
        }
        bool behind = false;
        {
            // Distinct packets and the extended highest sequence number.
            if (!anyReceived) {
                anyReceived = true;
                firstSeq = s;
                highest = s;
            } else {
                // Extends the number with the current wrap count. With highest at 65535 and s = 1
                // this gives 1; the signed 16-bit difference is 2, so the packet is ahead, and
                // since 1 < 65535 another 0x10000 makes it 65537. That is a step of 2, so number 0
                // is missing.
                uint32_t ext = (highest & 0xffff0000u) | s;
                if (int16_t(uint16_t(s - uint16_t(highest))) > 0) {
                    if (s < (highest & 0xffff)) ext += 0x10000;
                    if (ext - highest > 1) lossEvent();
                    // Clears the marks half the number range ahead: on reaching 100, the mark of
                    // 32868 goes. A mark thus survives long enough to catch repeats and is gone
                    // before its number comes round again.
                    for (uint32_t q = highest + 1; q <= ext; ++q) seen[(q + 32768) & 0xffff] = 0;
                    highest = ext;
                } else {
                    behind = true;
                }
            }
            // A rebuilt packet's time says nothing about the network, so it stays out of the
            // jitter estimate.
            if (!rebuilt) arrived(packet);
            if (!seen[s]) {
                seen[s] = 1;
                ++receivedCount;
                MutexLock lock(owner->statsMutex_);
                ++owner->stats_.received;
                owner->stats_.expected = int(highest - firstSeq + 1);
                if (rebuilt) ++owner->stats_.repaired;
                if (behind && !rebuilt) ++owner->stats_.reordered;
            } else if (rebuilt) {
                // The original got here first, so the rebuilt copy is not needed.
                return;
            } else {
                MutexLock lock(owner->statsMutex_);
                // A second original, or one that comes after its rebuilt copy, is counted here but
                // still goes on to the jitter buffer and the FEC decoder.
                ++owner->stats_.duplicates;
            }
        }
        arrivedAt[s] = playTs;
        // Only an original that is ahead of the latest one moves this reference; a reordered
        // packet would make the due time below wrong.
        if (!rebuilt && (!anyOriginal || int16_t(uint16_t(s - latestSeq)) > 0)) {
            anyOriginal = true;
            latestSeq = s;
            latestAt = playTs;
        }
        if (rebuilt && anyOriginal && owner->onRebuilt) {
            // Works out when the packet would have come, counting back 160 units a packet from the
            // latest original. If 105 came at 16000, then 103 was due at 15680; rebuilt at 16160
            // it is 480 units late, and the hook gets 60 ms.
            double due = double(latestAt) - double(int16_t(uint16_t(latestSeq - s))) * kTsPerPacket;
            owner->onRebuilt((double(playTs) - due) / 8.0);
        }
        if (rebuilt) {
            // Kept beside the jitter buffer: a rebuilt packet comes late by design, and
            // letting it in would teach the adaptive buffer to wait longer.
            if (rebuiltPackets.size() < 64) rebuiltPackets[s] = packet;
            return;
        }
        if (rtpAddress) (void)feed.sendTo(*rtpAddress, packet);  // media is lossy: a datagram not sent is one lost
        if (fecDecoder) fecDecoder->putSource(packet);
    }

    // Some packets before this one never came: the time since the last such gap.
    void lossEvent() {
        double now = Clock::monotonic();
        // The first gap has nothing to be measured from and only sets the time.
        if (lastLossAt >= 0) lossPeriod.add((now - lastLossAt) * 1000.0);
        lastLossAt = now;
    }

    // The interarrival jitter estimate of RTP, from the arrival time and the packet's
    // timestamp; also learns the far side's stream id for our reports.
    void arrived(const std::string& packet) {
        remoteSsrc = mediaGet32(packet, 8);
        // The two clocks have unrelated starting points, so the value means nothing alone; only
        // its change from packet to packet is used.
        double transit = Clock::monotonic() * 8000.0 - double(mediaGet32(packet, 4));
        if (haveTransit) {
            double d = std::fabs(transit - lastTransit);
            // Moves one sixteenth of the way to the new difference. From 0, a packet 20 ms off its
            // spacing gives d = 160, so the estimate becomes 10 units, or 1.25 ms.
            jitterTs += (d - jitterTs) / 16.0;
            jitter.add(jitterTs / 8.0);
        }
        haveTransit = true;
        lastTransit = transit;
    }

    // A receiver report about the far side's stream: cumulative loss, highest sequence
    // number and jitter.
    void sendReport() {
        int expected = anyReceived ? int(highest - firstSeq + 1) : 0;
        // Packets older than the first one count as received but not as expected, which could make
        // the loss negative. The upper limit is the largest positive value of the 24-bit field, so
        // the byte above it stays 0.
        int lost = std::clamp(expected - receivedCount, 0, 0x7fffff);
        // Version 2 with one report block. The length field counts 32-bit words less one: the
        // report is 32 bytes, so 8 - 1 = 7.
        std::string p = {char(0x81), char(kRtcpReceiverReport), 0, 7};
        stun::put32(p, ssrc);
        stun::put32(p, remoteSsrc);
        stun::put32(p, uint32_t(lost));  // fraction lost left 0
        stun::put32(p, highest);
        stun::put32(p, uint32_t(jitterTs));
        stun::put32(p, 0);  // no sender reports are sent, so none is answered
        stun::put32(p, 0);
        send(p);
    }

    // Reports from the far side: the blocks about our stream tell what it lost.
    void handleRtcp(const std::string& d) {
        // A datagram may hold several RTCP packets one after another, so this steps through them
        // by their own lengths.
        for (size_t at = 0; at + 8 <= d.size();) {
            if ((uint8_t(d[at]) & 0xc0) != 0x80) return;
            // The field holds words less one, so 7 means 32 bytes. The result is at least 4, so
            // the loop always moves on.
            size_t len = (size_t(uint8_t(d[at + 2])) << 8 | uint8_t(d[at + 3])) * 4 + 4;
            if (at + len > d.size()) return;
            uint8_t pt = uint8_t(d[at + 1]);
            // Report blocks start after the 8-byte head, or after 28 bytes in a sender report,
            // which has 20 bytes of sender figures first. For other types the offset is the
            // packet's end, so no block is read.
            size_t blocks = pt == kRtcpReceiverReport ? 8 : pt == kRtcpSenderReport ? 28 : len;
            for (int i = 0, n = uint8_t(d[at]) & 0x1f; i < n && at + blocks + 24 <= at + len; ++i, blocks += 24) {
                size_t b = at + blocks;
                if (mediaGet32(d, b) != ssrc) continue;
                uint32_t cum = mediaGet32(d, b + 4) & 0xffffff;
                // The count is a signed 24-bit number. It is negative when more packets came than
                // were expected, as with duplicates, and that is shown as no loss.
                farLost = (cum & 0x800000) ? 0 : int(cum);
                farJitter.add(double(mediaGet32(d, b + 12)) / 8.0);
                ++reports;
            }
            at += len;
        }
        MutexLock lock(owner->statsMutex_);
        owner->stats_.farLost = farLost;
        owner->stats_.reports = reports;
        owner->stats_.farJitter = farJitter.figures();
    }

    void receiveAll() {
        // Takes what has already arrived without waiting, so the tick is not held up.
        while (auto r = turn->receive(Duration(0))) {
            if (!peer || !(r->from == *peer)) continue;
            const std::string& d = r->data;
            // STUN, RTP and RTCP share this path. The top two bits of the first byte are 00 for
            // STUN and 10 for RTP and RTCP.
            if (d.size() >= 20 && (uint8_t(d[0]) & 0xc0) == 0) {
                handleStun(d);
                continue;
            }
            if (d.size() < 12 || (uint8_t(d[0]) & 0xc0) != 0x80) continue;
            // This compares the whole second byte and must come before the mask below: with its
            // top bit removed, 200 would look like payload type 72.
            if (uint8_t(d[1]) == kRtcpReceiverReport || uint8_t(d[1]) == kRtcpSenderReport) {
                handleRtcp(d);
                continue;
            }
            int pt = uint8_t(d[1]) & 0x7f;
            if (pt == FecEncoder::kPayloadType) {
                if (fecDecoder) fecDecoder->putRepair(d);
            } else if (pt == kVoicePayloadType) {
                deliver(d, false);
            }
        }
    }

    // A digit sounds for 200 ms, then 300 ms of silence, in place of the microphone.
    static constexpr int kDtmfToneFrames = 10, kDtmfFrames = 25;
    // Writes 20 ms of the front digit's two tones over the frame, or silence once its 10 tone
    // frames are done. The queue must not be empty, and its digits must be in the key table, which
    // sendDtmf() sees to.
    void fillDtmf(int16_t* pcm) {
        static const char* keys = "123A456B789C*0#D";
        static const double rows[] = {697, 770, 852, 941}, cols[] = {1209, 1336, 1477, 1633};
        // The table runs row by row, four keys each. '5' is at 5, so row 5 / 4 = 1 and column 5 %
        // 4 = 1 give 770 and 1336 Hz.
        int at = int(std::string_view(keys).find(dtmf.front()));
        for (size_t i = 0; i < SoundDevice::kFrameSamples; ++i) {
            double v = 0;
            if (dtmfFrame < kDtmfToneFrames) {
                // Time counts on from the digit's first frame, so the waves join without a jump at
                // frame borders.
                double t = double(size_t(dtmfFrame) * SoundDevice::kFrameSamples + i) / SoundDevice::kSampleRate;
                // Each tone reaches a quarter of full scale, so their sum stays within half and
                // cannot overflow the sample.
                v = 0.25 * (std::sin(2 * M_PI * rows[at / 4] * t) + std::sin(2 * M_PI * cols[at % 4] * t));
            }
            pcm[i] = int16_t(v * 32767);
        }
        if (++dtmfFrame >= kDtmfFrames) {
            dtmfFrame = 0;
            dtmf.pop_front();
        }
    }

    void sendVoice() {
        std::vector<int16_t> pcm(SoundDevice::kFrameSamples, 0);
        if (!deviceReleased) {
            auto heard = device->captureFrame(SoundDevice::kFrameSamples);
            // When muted, the microphone frame is still taken but the zeros are kept in its place.
            if (!muted) pcm = std::move(heard);
        }
        // Comes after the mute and the device check, so digits sound even when the microphone is
        // off.
        if (!dtmf.empty()) fillDtmf(pcm.data());
        uint8_t bits[20];
        G729Codec::Frame frame;
        // An encoding error is handled like silence: nothing is sent and only the timestamp moves.
        // That also covers a codec that never opened.
        if (codec.encode(pcm.data(), pcm.size() * 2, sendTs, bits, sizeof bits, frame) != G729Codec::Status::Success ||
            frame.type == G729Codec::Frame::Type::None) {
            // Silence between the packets that carry it: time goes on, the numbering not.
            sendTs += kTsPerPacket;
            return;
        }
        // The 12-byte RTP header: version 2, payload type 18, then sequence number, timestamp and
        // stream id, high byte first. With 20 coded bytes the packet is 32 bytes long.
        std::string p = {char(0x80), char(kVoicePayloadType), char(seq >> 8), char(seq & 0xff)};
        stun::put32(p, sendTs);
        stun::put32(p, ssrc);
        p.append(reinterpret_cast<char*>(bits), frame.size);
        send(p);
        // The repair code gets exactly the bytes that were sent. Silence leaves no hole in the
        // numbering, so a group can run on across a pause.
        if (fecEncoder) fecEncoder->put(p);
        ++seq;
        sendTs += kTsPerPacket;
        MutexLock lock(owner->statsMutex_);
        ++owner->stats_.sent;
    }

    // Produces one 20 ms frame for the device. It tries the jitter buffer first, then a rebuilt
    // packet with the next number, and last the codec's concealment.
    void play() {
        int16_t out[160];
        mblk_t* mp = rtp_session_recvm_with_ts(rtp, playTs);
        unsigned char* payload = nullptr;
        int n = mp ? rtp_get_payload(mp, &payload) : 0;
        std::string rebuilt;
        // lastPlayed means nothing until a packet has played, so rebuilt packets are not looked up
        // before then.
        if (!(mp && n == 20) && anyPlayed) {
            // Nothing due from the buffer: the next packet may have been rebuilt in time.
            auto it = rebuiltPackets.find(uint16_t(lastPlayed + 1));
            if (it != rebuiltPackets.end()) {
                rebuilt = std::move(it->second);
                // Skips the fixed 12-byte RTP header to reach the coded voice.
                payload = reinterpret_cast<unsigned char*>(rebuilt.data()) + 12;
                n = int(rebuilt.size()) - 12;
            }
        }
        const bool audio = (mp && n == 20) || (!rebuilt.empty() && n == 20);
        gaps.step(audio);
        if (audio) {
            uint16_t s = rebuilt.empty() ? uint16_t(rtp_get_seqnumber(mp)) : uint16_t(lastPlayed + 1);
            // Time spent waiting, in ms: a packet that arrived at 1600 and plays at 2080 waited
            // 480 / 8 = 60 ms.
            double delayMs = double(playTs - arrivedAt[s]) / 8.0;
            G729Codec::Frame frame;
            for (int f = 0; f < 2; ++f)
                if (codec.decode(payload + f * 10, 10, playTs, out + f * 80, 160, frame) != G729Codec::Status::Success)
                    std::fill(out + f * 80, out + f * 80 + 80, int16_t(0));
            lastPlayed = s;
            // Drops rebuilt packets whose turn is now past. The signed 16-bit difference keeps
            // this right over a wrap: 65535 is behind 0.
            for (auto it = rebuiltPackets.begin(); it != rebuiltPackets.end();)
                it = int16_t(uint16_t(it->first - s)) <= 0 ? rebuiltPackets.erase(it) : std::next(it);
            anyPlayed = true;
            delaySum += delayMs;
            delay.add(delayMs);
            // Audio is back, so the open gap is closed and counted as one burst.
            if (emptyRun > 0) {
                ++bursts;
                burstSum += emptyRun;
                longestBurst = std::max(longestBurst, emptyRun);
                emptyRun = 0;
            }
            if (owner->onPlayed) owner->onPlayed(delayMs);
            MutexLock lock(owner->statsMutex_);
            ++owner->stats_.played;
            owner->stats_.meanDelayMs = delaySum / owner->stats_.played;
        } else {
            G729Codec::Frame frame;
            // Two calls, since a tick is 20 ms and the codec conceals 10 ms at a time. Where it
            // cannot, the frame is silent.
            for (int f = 0; f < 2; ++f)
                if (codec.recover(out + f * 80, 160, frame) != G729Codec::Status::Success)
                    std::fill(out + f * 80, out + f * 80 + 80, int16_t(0));
            if (anyPlayed) {
                ++empty;
                ++emptyRun;
                MutexLock lock(owner->statsMutex_);
                owner->stats_.concealed += 2;
            } else {
                ++prefetch;
            }
        }
        // Freed only now because payload points into this message while it is decoded.
        if (mp) freemsg(mp);
        const rtp_stats_t* rs = rtp_session_get_stats(rtp);
        // The buffer's mean fullness (oRTP keeps it without RTCP), else its current target.
        const JitterControl& jc = rtp->rtp.jittctl;
        double sizeTs = jc.cum_jitter_buffer_count ? double(jc.cum_jitter_buffer_size) / jc.cum_jitter_buffer_count
                                                   : double(jc.adapt_jitt_comp_ts);
        {
            MutexLock lock(owner->statsMutex_);
            auto& st = owner->stats_;
            st.discarded = int(rs->outoftime + rs->discarded);
            st.bufferSizeMs = int(std::lround(sizeTs / 8.0));
            st.prefetch = prefetch;
            st.empty = empty;
            // The longest burst includes a gap still open; the mean below covers ended gaps only.
            st.longestBurst = std::max(longestBurst, emptyRun);
            st.meanBurst = bursts ? int(std::lround(double(burstSum) / bursts)) : 0;
            st.delay = delay.figures();
            st.lossPeriod = lossPeriod.figures();
            st.jitter = jitter.figures();
            st.gets = gaps.gets();
            // Run lengths are counted from 1 and the array from 0.
            for (int r = 1; r <= PlayoutGaps::kCounters; ++r) st.gapRuns[size_t(r) - 1] = gaps.runs(r);
            st.gapFrames = gaps.missing() + gaps.currentRun();
        }
        // With the device released the frame is dropped, but decoding, counting and the playout
        // clock run on as before.
        if (!deviceReleased) device->playFrame(out, 160);
    }

    // The next step 20 ms after the last one's due time, on the SIP queue's own delays;
    // a step already queued when pacing stops does nothing.
    void schedule() {
        ++ticks;
        double now = Clock::monotonic();
        // Due times are counted from the epoch, not from the last run, so small delays do not add
        // up. With 20 ms frames, if step 49 runs 3 ms late, step 50 is set 17 ms after it.
        double next = epoch + double(ticks) * kFrameSeconds;
        if (next < now - 5 * kFrameSeconds) {  // fell far behind: start counting afresh
            epoch = now;
            ticks = 0;
            next = now;
        }
        // The queued step holds no share of the pacing, so after stop() has let go of it the lock
        // gives nothing and the step ends.
        std::weak_ptr<Pacing> weak = pacing;
        pacing->timer = pacing->queue->after(Duration(std::max(0.0, next - now)), [this, weak] {
            auto p = weak.lock();
            if (!p || !p->running()) return;
            // This timer has fired, so there is nothing left to cancel until schedule() stores the
            // next one.
            p->timer = 0;
            owner->tick();
            schedule();
        });
    }
};

MediaSession::MediaSession(std::shared_ptr<SoundDevice> device, Role role, FecParams localFec)
    : impl_(std::make_unique<Impl>()) {
    initSipStackOnce();
    impl_->owner = this;
    // Reads onLog at the time of each line, so it may be set after construction.
    impl_->seqBuffer.log = [this](const std::string& line) {
        if (onLog) onLog(line);
    };
    impl_->device = std::move(device);
    impl_->role = role;
    // A flow no decoder would take is not announced.
    if (localFec.enabled && (localFec.n > FecDecoder::kMaxGroup || !FecCode::create(localFec.k, localFec.n)))
        localFec.enabled = false;
    impl_->localFec = localFec;
    // The codec's defaults: detection and concealment on. It fails only when the media library
    // does not load, whose reason is in the log; the session then carries no sound.
    (void)impl_->codec.open(G729Codec::Attributes{});
}

MediaSession::~MediaSession() {
    // Pacing ends before the RTP session and the codec, which its steps use, are taken down.
    stop();
    if (impl_->rtp) rtp_session_destroy(impl_->rtp);
    impl_->codec.close();
    impl_->turn->release();
}

bool MediaSession::allocate(const MediaRelay& relay, Duration timeout) {
    return impl_->turn->allocate(relay.host, relay.port, relay.user, relay.password, timeout, relay.realm);
}

std::string MediaSession::localSdp() const {
    auto relayed = impl_->turn->relayed();
    if (!relayed) return "";
    std::string sdp = relayOnlySdp(relayed->host(), relayed->port());
    // After the candidate: the telephone-event range, the check credentials and FEC.
    sdp += "a=fmtp:96 0-16\r\na=ice-ufrag:" + impl_->localUfrag + "\r\na=ice-pwd:" + impl_->localPwd + "\r\n";
    sdp += "a=rtcp-mux\r\n";
    if (impl_->localFec.enabled)
        sdp += "a=fec-repair-flow:" + fecAttributeValue(impl_->localFec.n, impl_->localFec.k) + "\r\n";
    return sdp;
}

// Sets up the path and the receiving side from the peer's SDP. False means the media library, a
// relay candidate, the permission or the loopback sockets were not to be had. A call after a
// successful start changes nothing and answers true.
bool MediaSession::start(const std::string& remoteSdp) {
    auto& d = *impl_;
    if (d.started) return true;
    if (!SipLibrary::load()) return false;  // the loader's reason is in the log
    auto candidates = sdpCandidates(remoteSdp);
    if (candidates.relay.empty()) return false;
    d.peer = SocketAddress::parse(candidates.relay[0].first, uint16_t(candidates.relay[0].second));
    // A TURN server passes on data only from addresses that have a permission, so without one
    // nothing from the peer would arrive.
    if (!d.peer || !d.turn->createPermission(*d.peer)) return false;
    d.remoteUfrag = sdpValue(remoteSdp, "ice-ufrag");
    d.remotePwd = sdpValue(remoteSdp, "ice-pwd");
    d.rtcpMux = remoteSdp.find("a=rtcp-mux\r\n") != std::string::npos;
    // A peer that announces no credentials cannot be checked: its address is used as is.
    d.connected = d.remoteUfrag.empty() || d.remotePwd.empty();
    // The two directions are independent: our own setting decides whether repairs are sent, the
    // peer's SDP whether repairs are used.
    if (d.localFec.enabled) {
        d.fecEncoder = FecEncoder::create(d.localFec.n, d.localFec.k, [this](std::string_view repair) {
            impl_->send(std::string(repair));
            MutexLock lock(statsMutex_);
            ++stats_.repairsSent;
        });
    }
    if (auto remote = fecParamsFromSdp(remoteSdp))
        d.fecDecoder = FecDecoder::create(
            remote->n, remote->k, [this](std::string_view rebuilt) { impl_->deliver(std::string(rebuilt), true); });

    d.rtp = rtp_session_new(RTP_SESSION_RECVONLY);
    rtp_session_set_profile(d.rtp, SipLibrary::audioVideoProfile());
    rtp_session_set_payload_type(d.rtp, kVoicePayloadType);
    // With the scheduler and blocking both off, the receive call in play() returns at once when no
    // packet is due.
    rtp_session_set_scheduling_mode(d.rtp, 0);
    rtp_session_set_blocking_mode(d.rtp, 0);
    // Reports are built by sendReport() and travel over the relay, so oRTP's own are turned off.
    rtp_session_enable_rtcp(d.rtp, FALSE);
    rtp_session_enable_jitter_buffer(d.rtp, TRUE);
    // Rebuilding has to wait for later packets of the group, so a stream with repairs has its own
    // buffer depth.
    rtp_session_set_jitter_compensation(d.rtp, d.fecDecoder ? repairJitterDepthMs : jitterDepthMs);
    rtp_session_enable_adaptive_jitter_compensation(d.rtp, TRUE);
    // The -1 lets oRTP choose a free port, which is read back below as the address to feed.
    if (rtp_session_set_local_addr(d.rtp, "127.0.0.1", -1, -1) != 0 || !d.feed.open("127.0.0.1", 0)) return false;
    d.rtpAddress = SocketAddress::parse("127.0.0.1", uint16_t(rtp_session_get_local_port(d.rtp)));
    d.started = true;
    return true;
}

// One 20 ms step. Receiving comes first so that a packet just arrived can count in this step; the
// playout clock moves last so that arrivals and playing in one step share the same time. Playing
// goes on even before the path is connected.
void MediaSession::tick() {
    auto& d = *impl_;
    if (!d.started) return;
    d.receiveAll();
    if (!d.connected && !d.failed) {
        if (d.checkTicks >= kCheckTicks) {
            // No answer within kCheckTicks steps: the session is marked failed and this loop sends
            // no more checks.
            d.failed = true;
        } else if (d.checkTicks++ % kCheckEvery == 0) {
            d.sendCheck();
        }
    }
    if (d.connected) d.sendVoice();
    // A report needs the peer's consent to muxing and at least one voice packet, since before that
    // there is no stream to report on.
    if (d.connected && d.rtcpMux && d.anyReceived && ++d.reportTick >= reportTicks) {
        d.reportTick = 0;
        d.sendReport();
    }
    d.play();
    d.playTs += kTsPerPacket;
    MutexLock lock(statsMutex_);
    stats_.connected = d.connected;
    stats_.failed = d.failed;
}

// Starts the steps, the first one a frame's length from now. It does nothing while pacing is
// already on. The queue is held by address and must outlive the pacing.
void MediaSession::startPacing(SipQueue& queue) {
    auto& d = *impl_;
    if (d.pacing) return;
    d.pacing = std::make_shared<Impl::Pacing>();
    d.pacing->queue = &queue;
    d.epoch = Clock::monotonic();
    d.ticks = 0;
    d.schedule();
}

void MediaSession::stop() {
    auto& d = *impl_;
    if (!d.pacing) return;
    {
        MutexLock lock(d.pacing->mutex);
        // The flag goes off before the timer is cancelled, so a step the queue has already taken
        // up finds it off. A second stop() returns at the top.
        d.pacing->on = false;
    }
    if (d.pacing->timer) d.pacing->queue->cancel(d.pacing->timer);
    d.pacing.reset();
}

void MediaSession::setMuted(bool muted) { impl_->muted = muted; }

// The last value keeps concealment on, whatever is chosen for detection.
void MediaSession::setVoiceActivityDetection(bool on) { impl_->codec.modify({G729Codec::kPayloadType, on, true}); }

void MediaSession::setDeviceReleased(bool released) { impl_->deviceReleased = released; }

bool MediaSession::sendDtmf(char digit) {
    digit = char(std::toupper(static_cast<unsigned char>(digit)));
    // strchr also finds the text's closing zero, so a zero digit needs its own test. Lower-case a
    // to d were raised above and are accepted.
    if (!std::strchr("0123456789*#ABCD", digit) || digit == 0) return false;
    // Digits wait their turn at 25 frames each, so three of them take 1.5 s.
    impl_->dtmf.push_back(digit);
    return true;
}

// Ends pacing and writes the summary lines to the log once; a later call only returns the figures
// again.
MediaStats MediaSession::finish() {
    stop();
    auto& d = *impl_;
    if (!d.finished) {
        d.finished = true;
        if (onLog) {
            MediaStats st = stats();
            onLog(d.seqBuffer.statLine());
            onLog("JB summary: gets " + std::to_string(st.gets) + ", played " + std::to_string(st.played) + ", empty " +
                  std::to_string(st.empty) + ", prefetch " + std::to_string(st.prefetch) + ", discarded " +
                  std::to_string(st.discarded) + ", size " + std::to_string(st.bufferSizeMs) + " ms");
            onLog(d.gaps.line());
        }
    }
    return stats();
}

MediaStats MediaSession::stats() const {
    MutexLock lock(statsMutex_);
    return stats_;
}

}  // namespace platform
