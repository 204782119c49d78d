// Two media sessions, each on a relayed address of the test's relay server, paced on
// their own SIP queues: the connectivity checks through the relays, the caller's tone at
// the callee's speaker, and lost packets rebuilt from repair packets. On the fake clock:
// the loopback relay's work holds the pump, so each 20-ms step's datagrams have arrived
// before the next step.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Pump.h"
#include "platform/media/SoundDevice.h"
#include "platform/sip/MediaSession.h"
#include "platform/sip/SipCallAgent.h"
#include "platform/sip/SipQueue.h"
#include "platform/sip/TurnAllocation.h"
#include "platform/sip/testing/LoopbackRelay.h"
#include "platform/sip/testing/ProcessLauncher.h"

using platform::MediaSession;
using platform::SoundDevice;

namespace {

const std::string kHost = platform::testing::processLoopbackHost(64);
constexpr uint16_t kPort = 34964;

class MediaSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Clock::install(std::make_shared<platform::FakeClock>());
        relay_ = std::make_unique<platform::testing::LoopbackRelay>(kHost, kPort);
        ASSERT_TRUE(relay_->ok());
        callerDevice_->setMicrophoneTone(1000, 0.5);
    }
    void TearDown() override {
        for (auto* side : {&caller_, &callee_})
            if (side->queue) {
                side->queue->async([side] { side->session.reset(); });
            }
        platform::pumpUntilIdle();
        caller_.queue.reset();
        callee_.queue.reset();
        relay_.reset();
        platform::Clock::install(std::make_shared<platform::RealClock>());
    }

    struct Side {
        std::unique_ptr<platform::SipQueue> queue;
        std::unique_ptr<MediaSession> session;
        std::string sdp;
    };

    // Makes a session on its own queue and takes a relayed address.
    void open(Side& side, std::shared_ptr<SoundDevice> device, MediaSession::Role role, platform::FecParams fec,
              const std::string& password = "idling") {
        side.queue = std::make_unique<platform::SipQueue>("test.media");
        std::atomic<bool> done{false};
        side.queue->async([&, device] {
            side.session = std::make_unique<MediaSession>(device, role, fec);
            side.session->allocate({kHost, kPort, "test-ann", "idling"});
            side.sdp = side.session->localSdp();
            done = true;
        });
        ASSERT_TRUE(platform::pumpUntil([&] { return done.load(); }, platform::Duration(30)));
        ASSERT_FALSE(side.sdp.empty()) << "no relayed address";
        if (password != "idling") side.sdp = replacePassword(side.sdp, password);
    }

    static std::string replacePassword(std::string sdp, const std::string& pwd) {
        size_t at = sdp.find("a=ice-pwd:") + 10;
        return sdp.replace(at, sdp.find('\r', at) - at, pwd);
    }

    // Each side takes the other's SDP and starts its 20-ms steps.
    void connect() {
        std::atomic<int> started{0};
        caller_.queue->async([&] {
            if (caller_.session->start(callee_.sdp)) caller_.session->startPacing(*caller_.queue);
            ++started;
        });
        callee_.queue->async([&] {
            if (callee_.session->start(caller_.sdp)) callee_.session->startPacing(*callee_.queue);
            ++started;
        });
        ASSERT_TRUE(platform::pumpUntil([&] { return started == 2; }, platform::Duration(30)));
    }

    static std::string describe(const Side& side) {
        auto s = side.session->stats();
        return "sent " + std::to_string(s.sent) + " received " + std::to_string(s.received) + " played " +
               std::to_string(s.played) + " connected " + std::to_string(s.connected) + " failed " +
               std::to_string(s.failed);
    }

    std::unique_ptr<platform::testing::LoopbackRelay> relay_;
    std::shared_ptr<SoundDevice> callerDevice_ = std::make_shared<SoundDevice>();
    std::shared_ptr<SoundDevice> calleeDevice_ = std::make_shared<SoundDevice>();
    Side caller_, callee_;
};

TEST_F(MediaSessionTest, ChecksPassThroughTheRelaysThenTheCalleeHearsTheTone) {
    platform::FecParams off;
    open(caller_, callerDevice_, MediaSession::Role::Controlling, off);
    open(callee_, calleeDevice_, MediaSession::Role::Controlled, off);
    auto offered = platform::sdpCandidates(caller_.sdp);
    ASSERT_EQ(offered.relay.size(), 1u);
    EXPECT_EQ(offered.others, 0);
    EXPECT_EQ(offered.relay[0].first, kHost);
    EXPECT_EQ(caller_.sdp.find("fec-repair-flow"), std::string::npos);
    connect();

    ASSERT_TRUE(platform::pumpUntil([&] { return callee_.session->stats().played >= 100; }, platform::Duration(60)))
        << describe(caller_) << " / " << describe(callee_);
    auto caller = caller_.session->stats();
    auto callee = callee_.session->stats();
    EXPECT_TRUE(caller.connected);
    EXPECT_TRUE(callee.connected);
    EXPECT_EQ(callee.repaired, 0);
    auto heard = calleeDevice_->recording();
    std::vector<int16_t> tail(heard.end() - 8000, heard.end());  // the last second
    EXPECT_GT(SoundDevice::toneShare(tail, 1000), 0.8);
    EXPECT_GT(calleeDevice_->peakLevel(), -20);
}

// Muted, the far side hears silence, but a digit still sounds with its two tones.
TEST_F(MediaSessionTest, MutedTheCalleeHearsOnlyTheDigitsTones) {
    platform::FecParams off;
    open(caller_, callerDevice_, MediaSession::Role::Controlling, off);
    open(callee_, calleeDevice_, MediaSession::Role::Controlled, off);
    connect();
    ASSERT_TRUE(platform::pumpUntil([&] { return callee_.session->stats().played >= 50; }, platform::Duration(60)));
    std::atomic<int> queued{0};  // 1 once queued, 2 when each digit was taken and the bad one refused
    caller_.queue->async([&] {
        caller_.session->setMuted(true);
        bool ok = caller_.session->sendDtmf('5') && caller_.session->sendDtmf('5') && !caller_.session->sendDtmf('x');
        calleeDevice_->clearRecording();
        queued = ok ? 2 : 1;
    });
    ASSERT_TRUE(platform::pumpUntil([&] { return queued != 0; }, platform::Duration(10)));
    EXPECT_EQ(queued, 2);
    ASSERT_TRUE(platform::pumpUntil([&] { return calleeDevice_->recordedSamples() >= 8000; }, platform::Duration(60)));
    auto heard = calleeDevice_->recording();
    std::vector<int16_t> late(heard.begin() + 2400, heard.begin() + 8000);  // past the jitter buffer's delay
    EXPECT_LT(SoundDevice::toneShare(late, 1000), 0.05);
    // The second digit sounds in this window: 770 and 1336 Hz in some 20-ms frame.
    double best = 0;
    for (size_t at = 0; at + 160 <= late.size(); at += 160) {
        std::vector<int16_t> frame(late.begin() + at, late.begin() + at + 160);
        best = std::max(best, SoundDevice::toneShare(frame, 770) + SoundDevice::toneShare(frame, 1336));
    }
    EXPECT_GT(best, 0.5);
}

TEST_F(MediaSessionTest, LostPacketsAreRebuiltFromRepairPackets) {
    open(caller_, callerDevice_, MediaSession::Role::Controlling, {true, 7, 5});
    open(callee_, calleeDevice_, MediaSession::Role::Controlled, {true, 7, 5});
    EXPECT_NE(caller_.sdp.find("a=fec-repair-flow: encoding-id=5; ss-fssi=n:7,k:5\r\n"), std::string::npos);
    // One datagram in ten from the caller is lost on the way (checks included).
    auto rng = std::make_shared<std::mt19937>(5);
    caller_.queue->async(
        [&, rng] { caller_.session->dropOutgoing = [rng](std::string_view) { return (*rng)() % 10 == 0; }; });
    connect();
    ASSERT_TRUE(platform::pumpUntil([&] { return callee_.session->stats().expected >= 200; }, platform::Duration(60)));
    auto callee = callee_.session->stats();
    auto caller = caller_.session->stats();
    EXPECT_GT(callee.repaired, 5);
    EXPECT_GT(caller.repairsSent, 70);
    // Most of the tenth lost comes back: well under half of it is still missing.
    double missing = 1.0 - double(callee.received) / callee.expected;
    EXPECT_LT(missing, 0.05) << callee.received << "/" << callee.expected << ", repaired " << callee.repaired;
}

// Without repair, a tenth of the caller's datagrams are lost: the callee's receiver
// reports tell the caller how much of its stream went missing, and the callee's own
// figures (loss periods, jitter-buffer runs and waits) are filled.
TEST_F(MediaSessionTest, ReceiverReportsTellTheSenderItsLoss) {
    platform::FecParams off;
    open(caller_, callerDevice_, MediaSession::Role::Controlling, off);
    open(callee_, calleeDevice_, MediaSession::Role::Controlled, off);
    EXPECT_NE(caller_.sdp.find("a=rtcp-mux\r\n"), std::string::npos);
    auto rng = std::make_shared<std::mt19937>(7);
    caller_.queue->async([&, rng] {
        caller_.session->dropOutgoing = [rng](std::string_view) { return (*rng)() % 10 == 0; };
        caller_.session->reportTicks = 25;
    });
    callee_.queue->async([&] { callee_.session->reportTicks = 25; });
    connect();
    ASSERT_TRUE(platform::pumpUntil(
        [&] { return caller_.session->stats().reports >= 4 && callee_.session->stats().expected >= 150; },
        platform::Duration(60)))
        << describe(caller_) << " / " << describe(callee_);
    auto caller = caller_.session->stats();
    auto callee = callee_.session->stats();
    int calleeLost = callee.expected - callee.received;
    EXPECT_GT(caller.farLost, 0);
    EXPECT_LE(caller.farLost, calleeLost);  // reported a moment ago
    EXPECT_EQ(callee.farLost, 0);           // nothing of the callee's was lost
    EXPECT_GT(callee.reports, 0);
    EXPECT_GT(callee.lossPeriod.max, 0);
    EXPECT_LE(callee.lossPeriod.min, callee.lossPeriod.mean);
    EXPECT_LE(callee.lossPeriod.mean, callee.lossPeriod.max);
    EXPECT_GT(callee.empty, 0);
    EXPECT_GE(callee.longestBurst, 1);
    EXPECT_GE(callee.meanBurst, 1);
    EXPECT_GT(callee.prefetch, 0);
    EXPECT_GT(callee.delay.max, 0);
    EXPECT_LE(callee.delay.min, callee.delay.mean);
    EXPECT_LE(callee.delay.mean, callee.delay.max);
    EXPECT_GT(callee.bufferSizeMs, 0);
}

TEST_F(MediaSessionTest, ChecksSignedWithTheWrongPasswordNeverConnect) {
    platform::FecParams off;
    open(caller_, callerDevice_, MediaSession::Role::Controlling, off);
    open(callee_, calleeDevice_, MediaSession::Role::Controlled, off, "not-the-password-at-all");
    connect();
    ASSERT_TRUE(platform::pumpUntil([&] { return caller_.session->stats().failed; }, platform::Duration(60)));
    EXPECT_FALSE(caller_.session->stats().connected);
    EXPECT_EQ(callee_.session->stats().received, 0);
}

// The relay takes only a login it knows, signed in the realm it names: "*" answers
// whichever realm that is, another realm is not answered at all.
TEST_F(MediaSessionTest, ARelayLoginIsAnsweredOnlyInItsRealm) {
    struct Case {
        const char* password;
        const char* realm;
        bool taken;
    } cases[] = {
        {"idling", "*", true},
        {"idling", "example.test", true},
        {"idling", "other.test", false},
        {"not-idling", "*", false},
    };
    for (const auto& c : cases) {
        platform::TurnAllocation allocation;
        EXPECT_EQ(c.taken, allocation.allocate(kHost, kPort, "test-ann", c.password, platform::Duration(2), c.realm))
            << c.password << " in " << c.realm;
        if (c.taken) allocation.release();
    }
    EXPECT_EQ(std::vector<std::string>{"test-ann"}, relay_->refusedUsers());  // the wrong password only
}

}  // namespace
