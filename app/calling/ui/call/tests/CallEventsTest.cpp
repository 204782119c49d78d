// Scripted call events: when the pending record is written, and the after-call work.
#include "CallPathFixture.h"

namespace {

using platform::PhoneCalls;

class CallEventsTest : public CallPathTest {
protected:
    void SetUp() override {
        CallPathTest::SetUp();
        offerAnswered();
    }
    // Runs everything due within `seconds` of the fake clock.
    void pumpFor(double seconds) {
        const double end = platform::Clock::monotonic() + seconds;
        platform::pumpUntil([&] { return platform::Clock::monotonic() >= end; }, platform::Duration(seconds));
        ASSERT_TRUE(platform::pumpUntilIdle());
    }
    // A normal call placed through the controller.
    void placeCall(const std::string& number) {
        calls().makeCall(record(number));
        settle();
        ASSERT_EQ(number, pendingNumber());
    }
};

}  // namespace

TEST_F(CallEventsTest, DiallingCommitsThreeTenthsOfASecondLater) {
    placeCall("13800138000");
    PhoneCalls::dial("13800138000");
    ASSERT_TRUE(platform::pumpUntilIdle());
    EXPECT_EQ(platform::CTCallStateDialing, calls().callStatus());
    pumpFor(0.29);
    EXPECT_TRUE(rows().empty());
    pumpFor(0.02);
    ASSERT_EQ(1u, rows().size());
    EXPECT_EQ("13800138000", std::get<1>(rows()[0]));
    EXPECT_EQ(0, std::get<5>(rows()[0]));  // not a free call
}

TEST_F(CallEventsTest, AfterCallWork) {
    AppSettingsModel::appSettings()->setVibrate_when_connected(true);
    AppSettingsModel::appSettings()->setVibrate_when_disconnected(true);

    // Dialled and cancelled before connecting: written, one end vibration, one share check.
    placeCall("13800138000");
    const auto id = PhoneCalls::dial("13800138000");
    PhoneCalls::disconnect(id);
    pumpFor(1);
    EXPECT_EQ(1u, rows().size());
    EXPECT_EQ(1, platform::SystemSounds::vibrationCount());
    EXPECT_EQ(std::vector<std::string>{"normal"}, callPathRecords().shareKinds);
    EXPECT_FALSE(calls().callFromOurApp());

    // Dialled, connected, ended: two vibrations, one more share check.
    placeCall("13800138001");
    const auto second = PhoneCalls::dial("13800138001");
    PhoneCalls::connect(second);
    PhoneCalls::disconnect(second);
    pumpFor(1);
    EXPECT_EQ(2u, rows().size());
    EXPECT_EQ(3, platform::SystemSounds::vibrationCount());
    EXPECT_EQ(2u, callPathRecords().shareKinds.size());

    // Incoming: nothing written (a record left pending stays), no share check, the end vibrates.
    CallLog::addPendingCallLog(record("10086"));
    const auto in = PhoneCalls::incoming("13900000001");
    PhoneCalls::connect(in);
    PhoneCalls::disconnect(in);
    pumpFor(1);
    EXPECT_EQ(2u, rows().size());
    EXPECT_EQ("10086", pendingNumber());
    EXPECT_EQ(2u, callPathRecords().shareKinds.size());
    EXPECT_EQ(4, platform::SystemSounds::vibrationCount());
}

TEST_F(CallEventsTest, OnlyTheApplicationsOwnCallCommits) {
    // A refused link leaves nothing for the next outside call to write.
    platform::DialLinks::setRefusesLinks(true);
    calls().makeCall(record("13800138000"));
    settle();
    PhoneCalls::dial("10010");
    pumpFor(1);
    EXPECT_TRUE(rows().empty());

    // A record whose call never started is not written by somebody else's call either.
    CallLog::addPendingCallLog(record("13800138000"));
    PhoneCalls::dial("10010");
    pumpFor(1);
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ("13800138000", pendingNumber());
}

TEST_F(CallEventsTest, FreeCalls) {
    set("ZUVI_USER_HAS_LOGIN");
    set("IS_VOIP_ON");
    calls().makeCall(record("13800138000"));
    settle();
    ASSERT_NE(nullptr, shown<VoipCallPopUpView>());
    shown<VoipCallPopUpView>()->judgeOnClickFreeCallButton();
    settle();
    // A cellular call meanwhile writes nothing: the free call's record waits for its hang-up.
    const auto outside = PhoneCalls::dial("10010");
    PhoneCalls::disconnect(outside);
    pumpFor(1);
    EXPECT_TRUE(rows().empty());
    ZVCallActionController::onVoipCallHangupWithCallDur(42);
    pumpFor(1);
    ASSERT_EQ(1u, rows().size());
    EXPECT_EQ(42, std::get<3>(rows()[0]));
    EXPECT_EQ(1, std::get<5>(rows()[0]));

    // An incoming free call hung up at once is stored as missed.
    auto incoming = record("13900000001");
    incoming->callType = 1;
    CallLog::addPendingCallLog(incoming);
    ZVCallActionController::onVoipCallHangupWithCallDur(0);
    pumpFor(1);
    ASSERT_EQ(2u, rows().size());
    EXPECT_EQ(2, std::get<2>(rows()[1]));
}

TEST_F(CallEventsTest, EventsBeforeTheDataIsLoadedLeaveTheRecordPending) {
    StartupState::setDataInitialized(false);
    placeCall("13800138000");
    PhoneCalls::dial("13800138000");
    pumpFor(1);
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ("13800138000", pendingNumber());
    EXPECT_EQ(platform::CTCallStateDialing, calls().callStatus());
}
