// The tones of free calls from the package's sound files, the loudspeaker the connecting
// tone chooses, and cellular calls reaching the engine and the calling screen.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/voip/testing/FakeFreeCallScreensClient.h"
#include "app/voip/CallRingUtil.h"
#include "app/voip/PJSIPManager.h"
#include "app/voip/VoipSystemCallInteract.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Pump.h"
#include "platform/foundation/testing/TempDevice.h"
#include "platform/media/AudioPlayer.h"
#include "platform/media/AudioSession.h"
#include "platform/media/SoundDevice.h"
#include "platform/telephony/CallCenter.h"

using platform::AudioPlayer;
using platform::AudioSession;

namespace {

// Tones, audio session, cellular calls and the engine are reached through static functions, so
// their state would pass from test to test. The fixture resets it and puts a simulated sound
// device in place of the output.
class CallTonesTest : public TempDeviceTest {
protected:
    void SetUp() override {
        TempDeviceTest::SetUp();
        // With simulated time, waiting 30 seconds for a ring costs the test no such wait.
        platform::Clock::install(std::make_shared<platform::FakeClock>(1'700'000'000.0));
        AudioSession::resetToDefaults();
        AudioPlayer::clearRecord();
        AudioPlayer::setOutputDevice(speaker);
    }
    void TearDown() override {
        // The ring is stopped while the simulated device and clock are still installed; both are
        // replaced further down.
        CallRingUtil::stop();
        CallRingUtil::audioPlayerDidFinishPlayingSuccessfully(false);
        VoipSystemCallInteract::setSystemCallDelegate({});
        platform::PhoneCalls::resetForTesting();
        screens_.ended = [](int) {};  // a test body's recorder is gone
        // Runs after the recorder is replaced: if the reset reports an ended call, the old lambda
        // would write through a reference to a vector that no longer exists.
        PJSIPManager::resetForTesting();
        AudioPlayer::setOutputDevice(nullptr);
        AudioSession::resetToDefaults();
        platform::Clock::install(nullptr);
        TempDeviceTest::TearDown();
    }
    static void advance(double seconds) {
        // The predicate never holds, so the pump returns only at its time limit, running whatever
        // falls due in between.
        platform::pumpUntil([] { return false; }, platform::Duration(seconds));
    }
    std::shared_ptr<platform::SoundDevice> speaker = std::make_shared<platform::SoundDevice>();
    FakeFreeCallScreensClient screens_;
};

// The player record keeps stopped tones too, so the ring and the tone that replaced it can be
// compared side by side.
TEST_F(CallTonesTest, TheSignalToneStopsTheRing) {
    CallRingUtil::playIncomingRingTone();
    advance(30);  // it rings on
    ASSERT_NE(nullptr, CallRingUtil::currentPlayer());
    EXPECT_TRUE(CallRingUtil::currentPlayer()->isPlaying());
    CallRingUtil::playDuTone();
    auto played = AudioPlayer::record();
    ASSERT_EQ(2u, played.size());
    EXPECT_EQ("c2c_ring.m4r", played[0].file);
    EXPECT_EQ(-1, played[0].loops);
    EXPECT_DOUBLE_EQ(0.5, played[0].volume);
    // An end of -1 marks a tone that has not ended, so another value shows that the second tone
    // cut off a ring that would have gone on.
    EXPECT_NE(-1, played[0].end);  // stopped
    EXPECT_EQ("05_du.mp3", played[1].file);
    EXPECT_EQ(2, played[1].loops);
    // The tones reached the phone's speaker.
    EXPECT_GT(speaker->recordedSamples(), 0u);
    // Silence also produces samples; the level check rules out a silent or nearly silent output
    // that the count would accept.
    EXPECT_GT(speaker->peakLevel(), -30);
}

TEST_F(CallTonesTest, TheConnectingToneChoosesTheLoudspeakerAwayFromTheEarAndGivesItBack) {
    CallRingUtil::playBackCallConnectingTone(true);
    // The tone does not start inside the call: the record is still empty here and has its entry
    // after two seconds.
    EXPECT_TRUE(AudioPlayer::record().empty());
    advance(2);
    ASSERT_EQ(1u, AudioPlayer::record().size());
    EXPECT_DOUBLE_EQ(0.8, AudioPlayer::record()[0].volume);
    EXPECT_TRUE(AudioSession::outputOverriddenToSpeaker());
    EXPECT_TRUE(AudioSession::proximityMonitoringEnabled());
    // Held to the ear: the receiver; away again: the loudspeaker.
    AudioSession::setProximityNear(true);
    // Work queued by the proximity change has to run before the route is read.
    platform::pumpUntilIdle();
    EXPECT_FALSE(AudioSession::outputOverriddenToSpeaker());
    AudioSession::setProximityNear(false);
    platform::pumpUntilIdle();
    EXPECT_TRUE(AudioSession::outputOverriddenToSpeaker());
    // It ends by itself: the override goes with it.
    ASSERT_TRUE(platform::pumpUntil([] { return AudioPlayer::record()[0].finished; }, platform::Duration(10)));
    // The tone ran out without a call to stop(), so its own ending must release both the speaker
    // override and the player.
    EXPECT_FALSE(AudioSession::outputOverriddenToSpeaker());
    EXPECT_EQ(nullptr, CallRingUtil::currentPlayer());
}

TEST_F(CallTonesTest, WithHeadphonesTheLoudspeakerIsNeverChosen) {
    for (const char* route : {"Headphone", "HeadsetInOut"}) {
        SCOPED_TRACE(route);
        AudioSession::setHeadsetRoute(route);
        EXPECT_TRUE(CallRingUtil::isHeadphone());
        CallRingUtil::playBackCallConnectingTone(false);
        EXPECT_FALSE(AudioSession::outputOverriddenToSpeaker());
        // Moving away from the ear is the step that turns the loudspeaker on without headphones,
        // so it is tried twice, each time after a near state.
        for (bool near : {true, false, true, false}) {
            AudioSession::setProximityNear(near);
            platform::pumpUntilIdle();
            EXPECT_FALSE(AudioSession::outputOverriddenToSpeaker());
        }
        // Ends the tone before the route changes, so the second route starts with none left from
        // the first.
        CallRingUtil::stop();
    }
    AudioSession::setHeadsetRoute("");
    EXPECT_FALSE(CallRingUtil::isHeadphone());
}

// Keeps events in arrival order in one list, so a single comparison checks order, repeats and
// unexpected events together.
struct CellularListener : SystemCallDelegate {
    std::vector<std::string> heard;
    void onSysIncomingCall() override { heard.push_back("incoming"); }
    void onSysHangupCall() override { heard.push_back("hangup"); }
    void onSystemCallConnected() override { heard.push_back("connected"); }
};

TEST_F(CallTonesTest, AConnectedCellularCallEndsTheFreeCall) {
    std::vector<int> ended;
    screens_.ended = [&](int seconds) { ended.push_back(seconds); };
    PJSIPManager::setCallInProgress(true);
    // Waits for the engine to report the call before the cellular one arrives; there would
    // otherwise be nothing to end.
    ASSERT_TRUE(platform::pumpUntil([] { return PJSIPManager::callInProgress(); }));
    auto screen = std::make_shared<CellularListener>();
    VoipSystemCallInteract::setSystemCallDelegate(screen);
    const std::string call = platform::PhoneCalls::incoming("13900001111");
    ASSERT_TRUE(platform::pumpUntil([&] { return screen->heard.size() == 1; }));
    EXPECT_TRUE(VoipSystemCallInteract::hasCellularCall());
    // A ringing cellular call leaves the free call running; the connection below is what ends it.
    EXPECT_TRUE(PJSIPManager::callInProgress());
    platform::PhoneCalls::connect(call);
    ASSERT_TRUE(platform::pumpUntil([&] { return !ended.empty(); }));
    // The exact list also shows that ending the free call was not reported to the screen as a
    // cellular hangup.
    EXPECT_EQ((std::vector<std::string>{"incoming", "connected"}), screen->heard);
    EXPECT_FALSE(PJSIPManager::callInProgress());
}

TEST_F(CallTonesTest, WithoutADelegateNoCellularEventReachesTheEngine) {
    std::vector<int> ended;
    screens_.ended = [&](int seconds) { ended.push_back(seconds); };
    PJSIPManager::setCallInProgress(true);
    auto screen = std::make_shared<CellularListener>();
    VoipSystemCallInteract::setSystemCallDelegate(screen);
    // Setting a delegate and then clearing it tests the cleared state, including that the earlier
    // listener is no longer told.
    VoipSystemCallInteract::setSystemCallDelegate({});
    const std::string call = platform::PhoneCalls::incoming("13900001111");
    platform::PhoneCalls::connect(call);
    // Something that must not happen has no event to wait for, so time passes and the queue drains
    // before the checks.
    platform::pumpUntil([] { return false; }, platform::Duration(1));
    ASSERT_TRUE(platform::pumpUntilIdle());
    EXPECT_TRUE(screen->heard.empty());
    EXPECT_TRUE(ended.empty());
    EXPECT_TRUE(PJSIPManager::callInProgress());
}

}  // namespace
