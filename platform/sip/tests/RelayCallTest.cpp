// Voice between two parties that each hold only a relayed address on the test's relay
// server: the caller's microphone tone, coded in G.729 and carried in RTP, reaches the
// callee's speaker. Real time: the relay is another process.
extern "C" {
#include <bcg729/decoder.h>
#include <bcg729/encoder.h>
}
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "platform/dispatch/Pump.h"
#include "platform/media/SoundDevice.h"
#include "platform/sip/SipCallAgent.h"
#include "platform/sip/SipQueue.h"
#include "platform/sip/TurnAllocation.h"
#include "platform/sip/testing/ProcessLauncher.h"

using platform::SoundDevice;
using platform::TurnAllocation;
using platform::testing::ProcessLauncher;

namespace {

const std::string kRelayHost = platform::testing::processLoopbackHost(58);
constexpr uint16_t kRelayPort = 34958;

// Tries up to 40 times, a quarter of a second each, so a silent server costs about ten seconds. An
// error code of 0 after a failed try is taken as no answer yet and tried again; any other code
// ends the loop at once.
bool allocateWhenListening(TurnAllocation& a, const std::string& password = "idling") {
    // The server needs a moment to listen: each try waits a bounded time for its answer.
    for (int i = 0; i < 40; ++i) {
        if (a.allocate(kRelayHost, kRelayPort, "test-ann", password, platform::Duration(0.25))) return true;
        if (a.lastError() != 0) return false;  // it answered: a refusal, not silence
    }
    return false;
}

// The caller's 1-kHz tone, one second of it in G.729 over RTP, from the caller's relayed
// address to the callee's; the callee's speaker must have heard it.
void speak(TurnAllocation& caller, TurnAllocation& callee) {
    // Both allocations must already hold a relayed address and permit each other's. One thread
    // plays both ends in lockstep: each packet is received and decoded before the next is
    // captured.
    SoundDevice callerDevice, calleeDevice;
    callerDevice.setMicrophoneTone(1000, 0.5);
    // The 0 turns voice activity detection off, so each frame is coded in full to 10 bytes; the
    // packet size checked below depends on it.
    auto* enc = initBcg729EncoderChannel(0);
    auto* dec = initBcg729DecoderChannel();
    int received = 0;
    for (uint16_t seq = 0; seq < 50; ++seq) {
        auto pcm = callerDevice.captureFrame();
        // The RTP header is written by hand: version 2 with no padding, extension or contributing
        // sources, then payload type 18, which is G.729, and the sequence number with its high
        // byte first.
        std::string rtp = {char(0x80), char(18), char(seq >> 8), char(seq & 0xff)};
        // The timestamp counts 8-kHz samples, 160 for each 20-ms packet: packet 3 has 480, written
        // below as the bytes 00 00 01 e0.
        uint32_t ts = seq * 160u;
        for (int s = 24; s >= 0; s -= 8) rtp += char((ts >> s) & 0xff);
        rtp += std::string("\x12\x34\x56\x78", 4);
        for (int f = 0; f < 2; ++f) {
            uint8_t bits[10];
            uint8_t len = 0;
            bcg729Encoder(enc, pcm.data() + f * 80, bits, &len);
            rtp.append(reinterpret_cast<char*>(bits), len);
        }
        EXPECT_TRUE(caller.send(*callee.relayed(), rtp));
        auto got = callee.receive(platform::Duration(2));
        if (!got) {
            // Recorded without leaving the function, so that the codec channels are still closed
            // after the loop.
            ADD_FAILURE() << "packet " << seq;
            break;
        }
        EXPECT_EQ(got->from, *caller.relayed());  // only relayed addresses on the path
        // 12 bytes of header and two 10-byte frames make 32. The check must come before decoding,
        // which reads at the fixed offsets 12 and 22.
        if (got->data.size() != 32u) {
            ADD_FAILURE() << "size " << got->data.size();
            break;
        }
        // The mask drops the marker bit, which shares this byte with the payload type.
        EXPECT_EQ(uint8_t(got->data[1]) & 0x7f, 18);
        int16_t out[160];
        for (int f = 0; f < 2; ++f)
            bcg729Decoder(dec, reinterpret_cast<const uint8_t*>(got->data.data()) + 12 + f * 10, 10, 0, 0, 0,
                          out + f * 80);
        calleeDevice.playFrame(out, 160);
        ++received;
    }
    closeBcg729EncoderChannel(enc);
    closeBcg729DecoderChannel(dec);
    EXPECT_EQ(received, 50);
    auto heard = calleeDevice.recording();
    std::vector<int16_t> tail(heard.begin() + 1600, heard.end());  // past the codec's start
    EXPECT_GT(SoundDevice::toneShare(tail, 1000), 0.8);
    EXPECT_GT(calleeDevice.peakLevel(), -20);
}

// Starts a relay server for each test. When the program is not installed or the start fails,
// SetUp() ends early and the test body does not run.
class RelayCallTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!platform::testing::haveProgram("turnserver")) GTEST_SKIP() << "turnserver is not installed";
        std::string dir = ::testing::TempDir();
        ASSERT_TRUE(platform::testing::startTurnServer(turn_, {kRelayHost, kRelayPort, 49800, 49899}, dir + "turn58"));
    }
    ProcessLauncher turn_;
};

TEST_F(RelayCallTest, CalleeRecordsTheCallersToneThroughTheRelay) {
    TurnAllocation caller, callee;
    ASSERT_TRUE(allocateWhenListening(caller));
    ASSERT_TRUE(allocateWhenListening(callee));
    // A TURN relay drops data from a peer without a permission, so each side must permit the
    // other's relayed address, and both addresses must exist first.
    ASSERT_TRUE(caller.createPermission(*callee.relayed()));
    ASSERT_TRUE(callee.createPermission(*caller.relayed()));
    EXPECT_EQ(caller.relayed()->host(), kRelayHost);

    speak(caller, callee);
    caller.release();
    callee.release();
}

// Two instances of the user agent call each other: the offer and the answer carry only
// the relay's candidates, and the callee hears the caller's tone.
TEST_F(RelayCallTest, TwoAgentsCallEachOtherWithRelayCandidatesOnly) {
    TurnAllocation callerRelay, calleeRelay;
    ASSERT_TRUE(allocateWhenListening(callerRelay));
    ASSERT_TRUE(allocateWhenListening(calleeRelay));
    auto callerQueue = std::make_unique<platform::SipQueue>("test.caller");
    auto calleeQueue = std::make_unique<platform::SipQueue>("test.callee");
    std::unique_ptr<platform::SipCallAgent> callerAgent, calleeAgent;
    std::atomic<int> calleePort{0};
    std::string offerSeen;
    calleeQueue->async([&] {
        calleeAgent = std::make_unique<platform::SipCallAgent>(*calleeQueue);
        // A failed assertion leaves only this task, not the test. calleePort then stays 0, and the
        // wait below fails the test after 5 seconds.
        ASSERT_TRUE(calleeAgent->start("127.0.0.60", 0));
        calleePort = calleeAgent->localPort();
        std::string answer = platform::relayOnlySdp(calleeRelay.relayed()->host(), calleeRelay.relayed()->port());
        // The answer is captured by copy because the local string is gone once this task ends,
        // long before a call comes in.
        calleeAgent->onIncoming = [&offerSeen, answer](const std::string& offer) {
            offerSeen = offer;
            return answer;
        };
    });
    ASSERT_TRUE(platform::pumpUntil([&] { return calleePort > 0; }, platform::Duration(5)));

    std::atomic<int> status{0};
    std::string answer;
    std::string offer = platform::relayOnlySdp(callerRelay.relayed()->host(), callerRelay.relayed()->port());
    callerQueue->async([&] {
        callerAgent = std::make_unique<platform::SipCallAgent>(*callerQueue);
        ASSERT_TRUE(callerAgent->start("127.0.0.61", 0));
        callerAgent->invite("sip:callee@127.0.0.60:" + std::to_string(calleePort) + ";transport=tcp",
                            "sip:caller@127.0.0.61", offer, [&](int s, const std::string& a) {
                                // The answer is stored before the status: the test's thread waits
                                // for a status other than 0 and reads the answer only after that.
                                answer = a;
                                status = s;
                            });
    });
    ASSERT_TRUE(platform::pumpUntil([&] { return status != 0; }, platform::Duration(10)));
    ASSERT_EQ(status, 200);

    auto offered = platform::sdpCandidates(offerSeen);
    auto answered = platform::sdpCandidates(answer);
    EXPECT_EQ(offered.others, 0);
    EXPECT_EQ(answered.others, 0);
    ASSERT_EQ(offered.relay.size(), 1u);
    ASSERT_EQ(answered.relay.size(), 1u);
    EXPECT_EQ(offered.relay[0].first, kRelayHost);
    EXPECT_EQ(answered.relay[0].first, kRelayHost);

    // Each side permits the relayed address the other announced, then the voice flows.
    auto callerPeer = platform::SocketAddress::parse(answered.relay[0].first, uint16_t(answered.relay[0].second));
    // The peers are named after the side that sends to them: callerPeer comes from the answer and
    // is the callee's relayed address, calleePeer comes from the offer and is the caller's.
    auto calleePeer = platform::SocketAddress::parse(offered.relay[0].first, uint16_t(offered.relay[0].second));
    ASSERT_TRUE(callerPeer && calleePeer);
    ASSERT_TRUE(callerRelay.createPermission(*callerPeer));
    ASSERT_TRUE(calleeRelay.createPermission(*calleePeer));
    // The agents carried only the descriptions; the voice goes straight through the two
    // allocations on the test's thread.
    speak(callerRelay, calleeRelay);

    bool hungUp = false;
    callerQueue->async([&] { hungUp = callerAgent->hangUp(); });
    std::atomic<int> byes{0};
    ASSERT_TRUE(platform::pumpUntil(
        [&] {
            // The agent is asked on its own queue, so a pass may still see the count left by an
            // earlier one; the wait ends on the first pass that sees 1.
            calleeQueue->async([&] { byes = calleeAgent->byesReceived(); });
            return byes == 1;
        },
        platform::Duration(10)));
    EXPECT_TRUE(hungUp);
    std::atomic<int> byeAnswers{0};
    // Also waits until the caller has its BYE answered, so that neither agent is destroyed in the
    // middle of the hang-up.
    ASSERT_TRUE(platform::pumpUntil(
        [&] {
            callerQueue->async([&] { byeAnswers = callerAgent->byesAnswered(); });
            return byeAnswers == 1;
        },
        platform::Duration(10)));
    // Each agent is destroyed on the queue it was made on. These tasks are queued after the polls
    // above, which still use the agents, and the queues themselves go only once everything pending
    // has run.
    callerQueue->async([&] { callerAgent.reset(); });
    calleeQueue->async([&] { calleeAgent.reset(); });
    ASSERT_TRUE(platform::pumpUntilIdle());
    callerQueue.reset();
    calleeQueue.reset();
    callerRelay.release();
    calleeRelay.release();
}

TEST_F(RelayCallTest, AWrongPasswordIsRefused) {
    TurnAllocation a;
    // The refusal carries a code other than 0, so the helper gives up on the first answer instead
    // of using up its 40 tries.
    EXPECT_FALSE(allocateWhenListening(a, "wrong"));
    EXPECT_EQ(a.lastError(), 401);
    EXPECT_FALSE(a.relayed());
}

}  // namespace
