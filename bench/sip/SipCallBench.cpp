// Voice through the relay server on loopback (relayed addresses only on both sides):
// - set-up: both relayed addresses allocated and permitted, then a voice packet each way;
// - a 60-s call (3,000 packets of two G.729 frames) with a seeded 5 % of the caller's
//   packets lost on the way: the loss the callee measures from the sequence numbers
//   against the loss made, and the frames it had to conceal;
// - paced calls between two media sessions at 5 % and 15 % loss, with and without repair
//   packets and at several jitter-buffer depths (see BM_PacedCallJitterBuffer).
// Needs turnserver on PATH; skipped without it.
extern "C" {
#include <bcg729/decoder.h>
#include <bcg729/encoder.h>
}
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <numeric>
#include <memory>
#include <random>
#include <thread>
#include <string>

#include "bench/support/SetUp.h"
#include "platform/media/SoundDevice.h"
#include "platform/sip/MediaSession.h"
#include "platform/sip/SipCallAgent.h"
#include "platform/sip/SipQueue.h"
#include "platform/sip/TurnAllocation.h"
#include "platform/sip/testing/ProcessLauncher.h"

using platform::SoundDevice;
using platform::TurnAllocation;

namespace {

constexpr const char* kHost = "127.0.0.59";
constexpr uint16_t kPort = 34959;

struct Relay {
    platform::testing::ProcessLauncher process;
    bool ok = false;
    Relay() {
        if (!platform::testing::haveProgram("turnserver")) return;
        ok = platform::testing::startTurnServer(process, {kHost, kPort, 50000, 50999}, "/tmp/bench_sip_turn");
        // Waits until it listens; a relay that never answers makes every benchmark skip.
        TurnAllocation probe;
        bool answered = false;
        for (int i = 0; i < 40 && ok && !answered; ++i)
            answered = probe.allocate(kHost, kPort, "test-ann", "idling", platform::Duration(0.25));
        ok = ok && answered;
        probe.release();
    }
};

Relay& relay() {
    static Relay r;
    return r;
}

std::string rtpPacket(uint16_t seq, const uint8_t* payload, size_t n) {
    std::string p = {char(0x80), char(18), char(seq >> 8), char(seq & 0xff)};
    uint32_t ts = seq * 160u;
    for (int s = 24; s >= 0; s -= 8) p += char((ts >> s) & 0xff);
    p += std::string("\x12\x34\x56\x78", 4);
    p.append(reinterpret_cast<const char*>(payload), n);
    return p;
}

struct Call {
    TurnAllocation caller, callee;
    bool up() {
        return caller.allocate(kHost, kPort, "test-ann", "idling") &&
               callee.allocate(kHost, kPort, "test-ann", "idling") && caller.createPermission(*callee.relayed()) &&
               callee.createPermission(*caller.relayed());
    }
    ~Call() {
        caller.release();
        callee.release();
    }
};

void BM_RelayCallSetUp(benchmark::State& state) {
    if (!relay().ok) return state.SkipWithError("no relay: turnserver is missing or silent");
    uint8_t frame[20] = {};
    for (auto _ : state) {
        Call call;
        if (!call.up()) return state.SkipWithError("no relayed address");
        mustSucceed(call.caller.send(*call.callee.relayed(), rtpPacket(0, frame, sizeof frame)),
                    "sending a media packet");
        mustSucceed(call.callee.send(*call.caller.relayed(), rtpPacket(0, frame, sizeof frame)),
                    "sending a media packet");
        bool twoWay = call.callee.receive(platform::Duration(2)).has_value() &&
                      call.caller.receive(platform::Duration(2)).has_value();
        if (!twoWay) return state.SkipWithError("no voice");
    }
    state.SetLabel("allocate both, permit both, one packet each way");
}
// Placing the call to two-way audio, with our user agent on both sides: the caller gets
// its relayed address and sends the INVITE; the callee gets its own while answering; each
// side permits the other's announced address; one voice packet goes each way.
void BM_CallSetUpWithSignalling(benchmark::State& state) {
    if (!relay().ok) return state.SkipWithError("no relay: turnserver is missing or silent");
    auto callerQueue = std::make_unique<platform::SipQueue>("bench.caller");
    auto calleeQueue = std::make_unique<platform::SipQueue>("bench.callee");
    std::unique_ptr<platform::SipCallAgent> callerAgent, calleeAgent;
    std::atomic<int> calleePort{0};
    std::unique_ptr<TurnAllocation> calleeRelay;
    calleeQueue->async([&] {
        calleeAgent = std::make_unique<platform::SipCallAgent>(*calleeQueue);
        if (calleeAgent->start("127.0.0.62", 0)) calleePort = calleeAgent->localPort();
        calleeAgent->onIncoming = [&](const std::string&) {
            calleeRelay = std::make_unique<TurnAllocation>();
            if (!calleeRelay->allocate(kHost, kPort, "test-ann", "idling")) return std::string();
            return platform::relayOnlySdp(calleeRelay->relayed()->host(), calleeRelay->relayed()->port());
        };
    });
    callerQueue->async([&] {
        callerAgent = std::make_unique<platform::SipCallAgent>(*callerQueue);
        mustSucceed(callerAgent->start("127.0.0.63", 0), "starting the caller's agent");
    });
    while (calleePort == 0) std::this_thread::yield();
    const std::string target = "sip:callee@127.0.0.62:" + std::to_string(calleePort.load()) + ";transport=tcp";
    uint8_t frame[20] = {};
    for (auto _ : state) {
        TurnAllocation callerRelay;
        if (!callerRelay.allocate(kHost, kPort, "test-ann", "idling")) return state.SkipWithError("no relay");
        std::string offer = platform::relayOnlySdp(callerRelay.relayed()->host(), callerRelay.relayed()->port());
        std::atomic<int> status{0};
        std::string answer;
        callerQueue->async([&] {
            callerAgent->invite(target, "sip:caller@127.0.0.63", offer, [&](int s, const std::string& a) {
                answer = a;
                status = s;
            });
        });
        while (status == 0) std::this_thread::yield();
        if (status != 200) return state.SkipWithError("call not answered");
        auto answered = platform::sdpCandidates(answer);
        auto peer = platform::SocketAddress::parse(answered.relay.at(0).first, uint16_t(answered.relay.at(0).second));
        if (!peer || !callerRelay.createPermission(*peer) || !calleeRelay->createPermission(*callerRelay.relayed()))
            return state.SkipWithError("no permission");
        mustSucceed(callerRelay.send(*peer, rtpPacket(0, frame, sizeof frame)), "sending a media packet");
        mustSucceed(calleeRelay->send(*callerRelay.relayed(), rtpPacket(0, frame, sizeof frame)),
                    "sending a media packet");
        if (!calleeRelay->receive(platform::Duration(2)) || !callerRelay.receive(platform::Duration(2)))
            return state.SkipWithError("no voice");
        state.PauseTiming();
        std::atomic<bool> hung{false};
        callerQueue->async([&] {
            callerAgent->hangUp();
            hung = true;
        });
        while (!hung) std::this_thread::yield();
        callerRelay.release();
        calleeRelay->release();
        state.ResumeTiming();
    }
    callerQueue->async([&] { callerAgent.reset(); });
    calleeQueue->async([&] { calleeAgent.reset(); });
    std::atomic<bool> gone{false};
    callerQueue->async([&] { calleeQueue->async([&] { gone = true; }); });
    while (!gone) std::this_thread::yield();
    callerQueue.reset();
    calleeQueue.reset();
}
BENCHMARK(BM_CallSetUpWithSignalling)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

BENCHMARK(BM_RelayCallSetUp)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

void BM_RelayCallWithSeededLoss(benchmark::State& state) {
    if (!relay().ok) return state.SkipWithError("no relay: turnserver is missing or silent");
    constexpr int kPackets = 3000;  // 60 s of 20-ms packets
    double measured = 0, made = 0, concealed = 0, toneShare = 0;
    for (auto _ : state) {
        Call call;
        if (!call.up()) return state.SkipWithError("no relayed address");
        SoundDevice mic, speaker;
        mic.setMicrophoneTone(1000, 0.5);
        auto* enc = initBcg729EncoderChannel(0);
        auto* dec = initBcg729DecoderChannel();
        std::mt19937 rng(5);
        std::bernoulli_distribution lose(0.05);
        int dropped = 0, received = 0, lastSeq = -1, gaps = 0, hidden = 0;
        int16_t out[160];
        auto take = [&](const std::string& data) {
            int seq = (uint8_t(data[2]) << 8) | uint8_t(data[3]);
            for (int missing = lastSeq + 1; missing < seq; ++missing) {  // conceal what never came
                for (int f = 0; f < 2; ++f) bcg729Decoder(dec, nullptr, 0, 1, 0, 0, out + f * 80);
                speaker.playFrame(out, 160);
                ++gaps;
                hidden += 2;
            }
            for (int f = 0; f < 2; ++f)
                bcg729Decoder(dec, reinterpret_cast<const uint8_t*>(data.data()) + 12 + f * 10, 10, 0, 0, 0,
                              out + f * 80);
            speaker.playFrame(out, 160);
            lastSeq = seq;
            ++received;
        };
        for (int batch = 0; batch < kPackets / 50; ++batch) {
            for (int i = 0; i < 50; ++i) {
                uint16_t seq = uint16_t(batch * 50 + i);
                auto pcm = mic.captureFrame();
                uint8_t bits[20];
                uint8_t len = 0;
                bcg729Encoder(enc, pcm.data(), bits, &len);
                bcg729Encoder(enc, pcm.data() + 80, bits + 10, &len);
                if (lose(rng)) {
                    ++dropped;
                    continue;
                }
                mustSucceed(call.caller.send(*call.callee.relayed(), rtpPacket(seq, bits, 20)),
                            "sending a media packet");
            }
            while (auto got = call.callee.receive(platform::Duration(0.05))) take(got->data);
        }
        closeBcg729EncoderChannel(enc);
        closeBcg729DecoderChannel(dec);
        int expected = lastSeq + 1;
        measured = 100.0 * gaps / expected;
        made = 100.0 * dropped / kPackets;
        concealed = hidden;
        auto heard = speaker.recording();
        toneShare = SoundDevice::toneShare(std::vector<int16_t>(heard.end() - 8000, heard.end()), 1000);
        benchmark::DoNotOptimize(received);
    }
    state.counters["loss_made_pct"] = made;
    state.counters["loss_measured_pct"] = measured;
    state.counters["concealed_frames"] = concealed;
    state.counters["tone_share_last_s"] = toneShare;
}
BENCHMARK(BM_RelayCallWithSeededLoss)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// Runs `task` on `queue` and waits for it (benchmark thread only).
void runOn(platform::SipQueue& queue, const std::function<void()>& task) {
    std::atomic<bool> done{false};
    queue.async([&] {
        task();
        done = true;
    });
    while (!done) std::this_thread::yield();
}

// A 60-s call paced in real time between two media sessions on relayed addresses, each on
// its own SIP queue, with a seeded share of the caller's voice packets lost on the way:
// the same voice packets with and without repair packets (these are lost at the same
// rate, from a seed of their own). Arguments: loss in percent, repair (0 off, 1 for
// (7,5)), the callee's starting jitter-buffer depth with repair, in ms.
// Figures: the loss made; the share never received nor rebuilt; the residual loss at
// playout (steps that found no frame once playing began, from the play step's gap
// counters); how long after its time a rebuilt packet came (median, p95, max); the wait
// in the jitter buffer; the gap-run distribution in the label.
void BM_PacedCallJitterBuffer(benchmark::State& state) {
    if (!relay().ok) return state.SkipWithError("no relay: turnserver is missing or silent");
    const double loss = double(state.range(0)) / 100.0;
    const bool fec = state.range(1) != 0;
    const int depth = int(state.range(2));
    for (auto _ : state) {
        auto mic = std::make_shared<SoundDevice>();
        auto speaker = std::make_shared<SoundDevice>();
        mic->setMicrophoneTone(1000, 0.5);
        platform::SipQueue callerQueue("bench.caller"), calleeQueue("bench.callee");
        std::unique_ptr<platform::MediaSession> caller, callee;
        std::string offer, answer;
        std::vector<double> delays, rebuiltLate;  // callee queue only while the call runs
        // Which voice packets are lost: the n-th voice packet sent, whatever else is sent.
        auto voiceLost = std::make_shared<std::vector<bool>>();
        {
            std::mt19937 rng(5);
            std::bernoulli_distribution lose(loss);
            for (int i = 0; i < 4000; ++i) voiceLost->push_back(lose(rng));
        }
        auto repairRng = std::make_shared<std::mt19937>(6);
        auto voiceSent = std::make_shared<int>(0), voiceDropped = std::make_shared<int>(0);
        const platform::MediaRelay login{kHost, kPort, "test-ann", "idling"};
        runOn(callerQueue, [&] {
            caller = std::make_unique<platform::MediaSession>(mic, platform::MediaSession::Role::Controlling,
                                                              platform::FecParams{fec, 7, 5});
            if (caller->allocate(login)) offer = caller->localSdp();
            caller->dropOutgoing = [=](std::string_view d) {
                if (d.size() < 12 || (uint8_t(d[0]) & 0xc0) != 0x80) return false;  // checks
                int pt = uint8_t(d[1]) & 0x7f;
                if (pt == platform::FecEncoder::kPayloadType) return std::bernoulli_distribution(loss)(*repairRng);
                if (pt != 18) return false;
                int n = (*voiceSent)++;
                bool lost = n < int(voiceLost->size()) && (*voiceLost)[size_t(n)];
                if (lost) ++*voiceDropped;
                return lost;
            };
        });
        runOn(calleeQueue, [&] {
            callee = std::make_unique<platform::MediaSession>(speaker, platform::MediaSession::Role::Controlled,
                                                              platform::FecParams{fec, 7, 5});
            callee->repairJitterDepthMs = depth;
            if (callee->allocate(login)) answer = callee->localSdp();
            callee->onPlayed = [&delays](double ms) { delays.push_back(ms); };
            callee->onRebuilt = [&rebuiltLate](double ms) { rebuiltLate.push_back(ms); };
        });
        if (offer.empty() || answer.empty()) return state.SkipWithError("no relayed address");
        runOn(callerQueue, [&] {
            if (caller->start(answer)) caller->startPacing(callerQueue);
        });
        runOn(calleeQueue, [&] {
            if (callee->start(offer)) callee->startPacing(calleeQueue);
        });
        std::this_thread::sleep_for(std::chrono::seconds(60));
        platform::MediaStats received;
        std::string distribution;
        runOn(callerQueue, [&] { caller->stop(); });
        runOn(calleeQueue, [&] {
            callee->onLog = [&](const std::string& line) {
                if (line.rfind("jbuf_loss_distribution=", 0) == 0) distribution = line;
            };
            received = callee->finish();
        });
        auto mean = [](auto b, auto e) { return e > b ? std::accumulate(b, e, 0.0) / double(e - b) : 0.0; };
        auto quantile = [](std::vector<double> v, double q) {
            if (v.empty()) return 0.0;
            std::sort(v.begin(), v.end());
            return v[std::min(v.size() - 1, size_t(q * double(v.size())))];
        };
        const size_t window = 500;  // 10 s of packets
        state.counters["loss_made_pct"] = 100.0 * *voiceDropped / std::max(1, *voiceSent);
        state.counters["never_received_nor_rebuilt_pct"] =
            100.0 * (1.0 - double(received.received) / std::max(1, received.expected));
        state.counters["residual_at_playout_pct"] =
            100.0 * double(received.empty) / std::max(1, received.played + received.empty);
        state.counters["repaired"] = received.repaired;
        state.counters["rebuilt_late_median_ms"] = quantile(rebuiltLate, 0.5);
        state.counters["rebuilt_late_p95_ms"] = quantile(rebuiltLate, 0.95);
        state.counters["rebuilt_late_max_ms"] = quantile(rebuiltLate, 1.0);
        state.counters["seq_lost"] = received.seqLost;
        state.counters["jb_delay_mean_ms"] = mean(delays.begin(), delays.end());
        state.counters["jb_delay_last10s_ms"] =
            mean(delays.end() - long(std::min(window, delays.size())), delays.end());
        state.SetLabel(distribution);
        runOn(callerQueue, [&] { caller.reset(); });
        runOn(calleeQueue, [&] { callee.reset(); });
    }
}
BENCHMARK(BM_PacedCallJitterBuffer)
    ->Args({5, 0, 60})
    ->Args({5, 1, 60})
    ->Args({5, 1, 100})
    ->Args({5, 1, 160})
    ->Args({5, 1, 200})
    ->Args({15, 0, 60})
    ->Args({15, 1, 160})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
