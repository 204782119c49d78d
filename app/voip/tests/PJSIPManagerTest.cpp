#include <gtest/gtest.h>
#include "app/net/testing/FakeActivationClient.h"
#include "app/uikit/testing/FakeAppContext.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include <optional>

#include "app/voip/testing/FakeFreeCallScreensClient.h"
#include "app/net/Reachability.h"
#include "app/net/ScheduleInternetVisit.h"
#include "app/notifications/NotificationScheduler.h"
#include "app/voip/EdgeSelector.h"
#include "app/voip/PJSIPManager.h"
#include "app/uikit/ZuviDialerAppDelegate.h"
#include "app/voip/tests/FreeCallTestSetup.h"
#include "app/voip/testing/ScopedConfigUpdateCheck.h"
#include "app/voip/testing/ScopedEdgeSystemLog.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Pump.h"
#include "platform/dispatch/Queue.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/SecretStore.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Value.h"
#include "platform/foundation/testing/TempDevice.h"
#include "platform/kits/AnalyticsKit.h"
#include "platform/media/SoundDevice.h"
#include "platform/net/ReachabilitySource.h"
#include "platform/net/testserver/StunResponder.h"
#include "platform/sip/SipQueue.h"
#include "platform/telephony/CallCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"

using platform::Value;
using platform::testing::StunResponder;

namespace {

// The stack's life: start after an edge choice, teardown on a network change, retry
// after a failed start, and one account modified for a new edge. No registrar listens
// on the edges here, so registrations fail; only the stack's own states are looked at.
class PJSIPManagerTest : public TempDeviceTest {
    std::optional<ScopedEdgeSystemLog> edgeLog_;

protected:
    // Activations the server asks for are refused.
    FakeActivationClient activation_;

    void SetUp() override {
        TempDeviceTest::SetUp();
        platform::Clock::install(std::make_shared<platform::FakeClock>());
        platform::ReachabilitySource::inject(platform::NetworkState::wifi());
        edgeLog_.emplace([](const std::string&) {});
        EdgeSelector::resetInstance();
        freecall_testing::setFreeCallUser();
        setServer("127.0.0.49");
    }
    void TearDown() override {
        PJSIPManager::resetForTesting();
        EdgeSelector::resetInstance();
        platform::Clock::install(std::make_shared<platform::RealClock>());
        TempDeviceTest::TearDown();
    }
    void setServer(const std::string& host) { freecall_testing::setEdgeServer(host, 34900); }
    bool settle() {
        return platform::pumpUntil([] { return false; }, platform::Duration(3)), platform::pumpUntilIdle();
    }
    // `done` within 5 s, then the queues settled.
    ::testing::AssertionResult settledAfter(const std::function<bool()>& done) {
        if (!platform::pumpUntil(done, platform::Duration(5))) return ::testing::AssertionFailure() << "not within 5 s";
        if (!settle()) return ::testing::AssertionFailure() << "the queues did not settle";
        return ::testing::AssertionSuccess();
    }
    // Starts the stack and waits until it is up and settled.
    ::testing::AssertionResult startStack() {
        if (!PJSIPManager::checkInit()) return ::testing::AssertionFailure() << "the start was refused";
        return settledAfter([] { return PJSIPManager::isInit(); });
    }
    // Starts the stack and places a call; success once the call's media session, which
    // holds `device`, is taking its relayed address.
    ::testing::AssertionResult callTakingItsRelay(const std::shared_ptr<platform::SoundDevice>& device) {
        if (auto started = startStack(); !started) return started;
        PJSIPManager::setSoundDevice(device);
        if (!PJSIPManager::call("13800001234", nullptr)) return ::testing::AssertionFailure() << "the call was refused";
        if (!platform::pumpUntil([&] { return device.use_count() > 2; }, platform::Duration(5)))
            return ::testing::AssertionFailure() << "no media session";
        return ::testing::AssertionSuccess();
    }
    FakeFreeCallScreensClient screens_;  // an ended call tells nobody
    FakeAppContext appContext_;          // pages find no navigation unless a test gives one
};

TEST_F(PJSIPManagerTest, StartsAfterTheEdgeIsChosenAndRestartsAfterANetworkChange) {
    StunResponder edge("127.0.0.49", 34900);
    ASSERT_TRUE(edge.ok());
    PJSIPManager::beginCallLog();
    ASSERT_TRUE(startStack());
    EXPECT_GE(edge.requests(), 5);  // the edge was chosen by probing it
    // The stack's own lines reach the call log.
    std::string log = PJSIPManager::takeCallLog();
    EXPECT_NE(log.find("\tVOIPENGINE\tgoing to init pjsip\n"), std::string::npos);
    EXPECT_NE(log.find("\tVOIPENGINE\tCreating listening point"), std::string::npos) << log.substr(0, 2000);
    EXPECT_EQ(PJSIPManager::accountAdds(), 1);
    EXPECT_EQ(PJSIPManager::configuredEdgeHost(), "127.0.0.49");
    EXPECT_EQ(PJSIPManager::get_sip_proxy(), "sip:127.0.0.49:5062;transport=tcp;lr");
    EXPECT_EQ(PJSIPManager::get_turn_server(), "127.0.0.49:34900");

    platform::NotificationCenter::defaultCenter().post(N_REACHABILITY_NETWORK_CHANE);
    ASSERT_TRUE(settledAfter([] { return !PJSIPManager::isInit(); }));
    EXPECT_EQ(PJSIPManager::configuredEdgeHost(), "");

    ASSERT_TRUE(startStack());
    EXPECT_EQ(PJSIPManager::accountAdds(), 2);
    EXPECT_TRUE(PJSIPManager::takeRecordedErrors().empty());
}

// Each test probes its own address: ctest runs the tests of this file side by side.
TEST_F(PJSIPManagerTest, AFailedStartReports3002AndIsRetried) {
    setServer("127.0.0.51");
    StunResponder edge("127.0.0.51", 34900);
    ASSERT_TRUE(edge.ok());
    PJSIPManager::failNextStartForTesting();
    EXPECT_TRUE(PJSIPManager::checkInit());
    std::vector<int> alerts;
    ASSERT_TRUE(platform::pumpUntil([&] { return !(alerts = PJSIPManager::takeRecordedErrors()).empty(); },
                                    platform::Duration(5)))
        << edge.requests();
    ASSERT_TRUE(settle());
    EXPECT_EQ(alerts, std::vector<int>{3002});
    EXPECT_FALSE(PJSIPManager::isInit());

    ASSERT_TRUE(startStack());
    EXPECT_EQ(PJSIPManager::accountAdds(), 1);
    EXPECT_TRUE(PJSIPManager::takeRecordedErrors().empty());
}

// An account the stack cannot add (without a name there is no SIP address) is tried
// twice, then reported as 3002.
TEST_F(PJSIPManagerTest, AnAccountThatCannotBeAddedReports3002) {
    setServer("127.0.0.58");
    StunResponder edge("127.0.0.58", 34900);
    ASSERT_TRUE(edge.ok());
    platform::UserDefaults::standard()->setObjectForKey(Value(""), "VOIP_REGISTER_ACCOUNT_NAME");
    PJSIPManager::beginCallLog();
    ASSERT_TRUE(startStack());
    EXPECT_EQ(PJSIPManager::takeRecordedErrors(), std::vector<int>{3002});
    EXPECT_EQ(2, PJSIPManager::accountAddAttempts());  // tried a second time before it fails
    EXPECT_EQ(PJSIPManager::accountAdds(), 0);
    const std::string log = PJSIPManager::takeCallLog();
    EXPECT_NE(log.find("\tVOIPENGINE\tadding account error\n"), std::string::npos) << log.substr(0, 3000);
}

TEST_F(PJSIPManagerTest, ANewEdgeModifiesTheOneAccount) {
    setServer("127.0.0.52");
    StunResponder first("127.0.0.52", 34900);
    StunResponder second("127.0.0.53", 34900);
    ASSERT_TRUE(startStack());

    setServer("127.0.0.53");
    bool told = false;
    EdgeSelector::instance().chooseNewEdge([&](int status, const std::string&) {
        told = true;
        if (status != 2) PJSIPManager::get_queue().async([] { PJSIPManager::configAccount(); });
    });
    ASSERT_TRUE(platform::pumpUntil([&] { return told; }, platform::Duration(5)));
    ASSERT_TRUE(settle());
    EXPECT_EQ(PJSIPManager::accountAdds(), 1);
    EXPECT_EQ(1, PJSIPManager::accountAddAttempts());  // the first add took
    EXPECT_EQ(PJSIPManager::accountModifies(), 1);
    EXPECT_EQ(PJSIPManager::configuredEdgeHost(), "127.0.0.53");
}

TEST_F(PJSIPManagerTest, ANetworkChangeDuringACallEndsItWith1006ThenDestroys) {
    setServer("127.0.0.54");
    StunResponder edge("127.0.0.54", 34900);
    ASSERT_TRUE(startStack());
    PJSIPManager::setCallInProgress(true);
    platform::NotificationCenter::defaultCenter().post(N_REACHABILITY_NETWORK_CHANE);
    ASSERT_TRUE(settledAfter([] { return !PJSIPManager::isInit(); }));
    EXPECT_FALSE(PJSIPManager::callInProgress());
    EXPECT_EQ(PJSIPManager::lastCallEndCode(), 1006);
    EXPECT_EQ(PJSIPManager::takeRecordedErrors(), std::vector<int>{1006});
}

// A call the service never answered is ended by the first watchdog run (no stack needed:
// the call has no peer).
TEST_F(PJSIPManagerTest, WatchdogEndsACallTheServiceNeverAnswered) {
    PJSIPManager::setCallInProgress(true);
    ASSERT_TRUE(platform::pumpUntil([] { return PJSIPManager::callInProgress(); }, platform::Duration(1)));
    PJSIPManager::checkCallState();
    ASSERT_TRUE(platform::pumpUntil([] { return !PJSIPManager::callInProgress(); }, platform::Duration(1)));
    EXPECT_EQ(PJSIPManager::takeRecordedErrors(), std::vector<int>{1001});
}

// A cellular call answered ends the free call without an error; the loudspeaker choice
// lasts until the next call's flags are reset and is applied again with the audio setup.
TEST_F(PJSIPManagerTest, AnsweredCellularCallEndsTheFreeCallAndTheLoudspeakerStays) {
    PJSIPManager::onSystemIncomingCallConnected();  // no free call: nothing happens
    PJSIPManager::setCallInProgress(true);
    ASSERT_TRUE(platform::pumpUntil([] { return PJSIPManager::callInProgress(); }, platform::Duration(1)));
    PJSIPManager::setSpeakerEnabled(true);
    auto device = PJSIPManager::soundDevice();
    EXPECT_TRUE(device->loudspeaker());
    device->setLoudspeaker(false);  // the route changed elsewhere
    PJSIPManager::setAudioCategory();
    EXPECT_TRUE(device->loudspeaker());
    PJSIPManager::onSystemIncomingCall();
    PJSIPManager::onSystemIncomingCallConnected();
    ASSERT_TRUE(platform::pumpUntil([] { return !PJSIPManager::callInProgress(); }, platform::Duration(1)));
    EXPECT_TRUE(PJSIPManager::takeRecordedErrors().empty());
    EXPECT_TRUE(PJSIPManager::speakerEnabled());
}

TEST_F(PJSIPManagerTest, ACallRefusedDuringACellularCallSaysWhy) {
    const std::string cellular = platform::PhoneCalls::incoming("13900002222");
    platform::PhoneCalls::connect(cellular);
    EXPECT_FALSE(PJSIPManager::call("13800001234", nullptr));
    ASSERT_TRUE(platform::pumpUntilIdle());
    int shown = 0;  // alerts of earlier tests may still show
    for (const auto& alert : platform::AlertView::visibleAlerts())
        if (alert->message() == platform::L("voip_in_cellular_call") && alert->title().empty()) ++shown;
    EXPECT_EQ(shown, 1);
    platform::PhoneCalls::disconnect(cellular);
    for (const auto& alert : platform::AlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
    platform::pumpUntilIdle();
}

// The relay takes its time (here it never answers the allocation): the SIP queue goes on
// with other work meanwhile, and the call fails with 3001 once the allocation gives up.
TEST_F(PJSIPManagerTest, RelayAllocationDoesNotHoldTheSipQueue) {
    setServer("127.0.0.55");
    StunResponder edge("127.0.0.55", 34900);  // answers probes, never an allocation
    auto device = std::make_shared<platform::SoundDevice>();
    ASSERT_TRUE(callTakingItsRelay(device));
    std::atomic<bool> ran{false};
    PJSIPManager::get_queue().async([&] { ran = true; });
    ASSERT_TRUE(platform::pumpUntil([&] { return ran.load(); }, platform::Duration(1)));
    EXPECT_TRUE(PJSIPManager::callInProgress());
    EXPECT_EQ(PJSIPManager::lastCallEndCode(), 0);
    ASSERT_TRUE(platform::pumpUntil([] { return PJSIPManager::lastCallEndCode() != 0; }, platform::Duration(5)));
    EXPECT_EQ(PJSIPManager::lastCallEndCode(), 3001);
    EXPECT_TRUE(platform::pumpUntil([] { return !PJSIPManager::callInProgress(); }, platform::Duration(1)));
}

// A second call while the first is still being set up (its relay never answers) is
// refused once with the "previous call" alert and the calling page is taken off; the
// refusal clears the in-call mark, so the call after it goes ahead.
TEST_F(PJSIPManagerTest, ACallDuringACallIsRefusedAndItsPageTakenOff) {
    auto root = std::make_shared<platform::ViewController>();
    auto navigation = std::make_shared<platform::NavigationController>(root);
    navigation->pushViewController(std::make_shared<platform::ViewController>(), false);  // the calling page
    auto app = std::make_shared<ZuviDialerAppDelegate>();
    FakeAppContext appContext;
    appContext.navigation = navigation;
    platform::Application::sharedApplication().setDelegate(app);
    setServer("127.0.0.55");
    StunResponder edge("127.0.0.55", 34900);  // answers probes, never an allocation
    auto device = std::make_shared<platform::SoundDevice>();
    ASSERT_TRUE(callTakingItsRelay(device));

    auto refusals = [] {
        int shown = 0;
        for (const auto& alert : platform::AlertView::visibleAlerts())
            shown += alert->title() == platform::L("voip_previous_call_not_ended");
        return shown;
    };
    EXPECT_FALSE(PJSIPManager::call("13900001111", nullptr));
    ASSERT_TRUE(platform::pumpUntil([&] { return navigation->viewControllers().size() == 1; }, platform::Duration(1)));
    EXPECT_EQ(refusals(), 1);
    EXPECT_EQ(navigation->viewControllers().front(), root);
    EXPECT_TRUE(PJSIPManager::call("13900001111", nullptr));
    EXPECT_EQ(refusals(), 1);

    ASSERT_TRUE(platform::pumpUntil([] { return !PJSIPManager::callInProgress(); }, platform::Duration(10)));
    for (const auto& alert : platform::AlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
    platform::Application::sharedApplication().setDelegate(nullptr);
    platform::pumpUntilIdle();
}

// The device fires the handler every 600 s: it starts the stack, then renews it; the
// roaming notice is queued once when abroad; a configuration check runs each time.
TEST_F(PJSIPManagerTest, BackgroundHandlerStartsRenewsAndNoticesRoamingOnce) {
    setServer("127.0.0.55");
    StunResponder edge("127.0.0.55", 34900);
    platform::Device::setTimeZoneName("Asia/Tokyo");
    int checks = 0;
    ScopedConfigUpdateCheck check([&] { ++checks; });
    platform::AnalyticsKit::reset();
    auto analyticsStarts = [] {
        auto calls = platform::AnalyticsKit::calls();
        return std::count_if(calls.begin(), calls.end(), [](const platform::AnalyticsKit::Call& c) {
            return c.op == platform::AnalyticsKit::Op::Start && c.key.empty();
        });
    };
    PJSIPManager::onAppEnterBack();
    ASSERT_TRUE(settle());
    EXPECT_FALSE(PJSIPManager::isInit());
    platform::pumpUntil([] { return PJSIPManager::isInit(); }, platform::Duration(601));
    ASSERT_TRUE(settledAfter([] { return PJSIPManager::isInit(); }));
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(PJSIPManager::roamingNoticesQueued(), 1);
    EXPECT_EQ(analyticsStarts(), 1);
    platform::pumpUntil([&] { return checks == 2; }, platform::Duration(601));
    ASSERT_TRUE(settle());
    EXPECT_EQ(checks, 2);
    EXPECT_EQ(PJSIPManager::roamingNoticesQueued(), 1);
    EXPECT_EQ(analyticsStarts(), 1);  // once a day
    // The one notice waits with the notification scheduler for the background.
    auto& app = platform::Application::sharedApplication();
    NotificationScheduler::shared()->notifyBackgroundNotificationBy(app);
    EXPECT_EQ(1u, app.scheduledLocalNotifications().size());
    EXPECT_EQ(PJSIPManager::accountAdds(), 1);
}

// Entering the background writes out what is left of the engine log to the stored
// free-call log and empties the buffer.
TEST_F(PJSIPManagerTest, EnteringTheBackgroundWritesTheRemainingCallLog) {
    PJSIPManager::onAppEnterBack();  // no buffer: nothing to write
    ASSERT_TRUE(platform::pumpUntilIdle());
    EXPECT_FALSE(ScheduleInternetVisit::getStoredVoipLog());

    PJSIPManager::beginCallLog();
    PJSIPManager::storeLog("left over");
    PJSIPManager::onAppEnterBack();
    ASSERT_TRUE(platform::pumpUntilIdle());
    auto stored = ScheduleInternetVisit::getStoredVoipLog();
    ASSERT_TRUE(stored);
    EXPECT_NE(stored->find("\tVOIPENGINE\tleft over\n"), std::string::npos);
    EXPECT_TRUE(PJSIPManager::hasCallLog());  // emptied, not dropped
    PJSIPManager::onAppEnterBack();
    ASSERT_TRUE(platform::pumpUntilIdle());
    EXPECT_EQ(ScheduleInternetVisit::getStoredVoipLog(), stored);  // an empty buffer writes nothing
    PJSIPManager::takeCallLog();
}

using TurnLoginTest = TempDeviceTest;

// A device that stored no login uses the built-in one; a login it stores takes its place
// whole (the password in the secret store only), and forgetting it brings the built-in one
// back. Half a stored login is none.
TEST_F(TurnLoginTest, TheBuiltInLoginUntilTheDeviceStoresItsOwn) {
    auto login = [] {
        RelayLogin l = PJSIPManager::relayLogin();
        return l.realm + " " + l.user + " " + l.password;
    };
    EXPECT_EQ("* test-ann idling", login());

    ASSERT_TRUE(PJSIPManager::setRelayLogin("relay-user", "relay-pw"));
    EXPECT_EQ("* relay-user relay-pw", login());
    EXPECT_EQ(platform::SecretStore::get(PJSIPManager::kTurnPasswordSecret), "relay-pw");
    EXPECT_FALSE(platform::UserDefaults::standard()->hasStoredValue(PJSIPManager::kTurnPasswordKey.name));

    ASSERT_TRUE(platform::SecretStore::remove(PJSIPManager::kTurnPasswordSecret));
    EXPECT_EQ("* test-ann idling", login());

    ASSERT_TRUE(PJSIPManager::setRelayLogin("relay-user", "relay-pw"));
    ASSERT_TRUE(PJSIPManager::setRelayLogin("", ""));
    EXPECT_FALSE(platform::SecretStore::get(PJSIPManager::kTurnPasswordSecret));
    EXPECT_FALSE(platform::UserDefaults::standard()->hasStoredValue(PJSIPManager::kTurnUserKey.name));
    EXPECT_EQ("* test-ann idling", login());
}

// A password an older run stored in the clear moves to the secret store on first read and
// leaves user defaults, on disk too; while the secret store cannot be written it stays
// where it is.
TEST_F(TurnLoginTest, ClearPasswordFromAnOlderRunMovesToTheSecretStore) {
    auto defaults = platform::UserDefaults::standard();
    defaults->setObjectForKey(Value("relay-user"), PJSIPManager::kTurnUserKey.name);
    defaults->setObjectForKey(Value("old-pw"), PJSIPManager::kTurnPasswordKey.name);
    defaults->synchronize();

    // The secret store's folder is a file: nothing can be written there.
    const std::string secrets = platform::SecretStore::path();
    const std::string folder = secrets.substr(0, secrets.rfind('/'));
    std::filesystem::remove_all(folder);
    { std::ofstream(folder) << "x"; }
    EXPECT_EQ(PJSIPManager::relayLogin().password, "old-pw");
    EXPECT_TRUE(defaults->hasStoredValue(PJSIPManager::kTurnPasswordKey.name));

    std::filesystem::remove(folder);
    EXPECT_EQ(PJSIPManager::relayLogin().password, "old-pw");
    EXPECT_EQ(platform::SecretStore::get(PJSIPManager::kTurnPasswordSecret), "old-pw");
    EXPECT_FALSE(defaults->hasStoredValue(PJSIPManager::kTurnPasswordKey.name));
    EXPECT_EQ(PJSIPManager::relayLogin().user, "relay-user");
    std::ifstream stored(platform::UserDefaults::standard()->path());
    std::string text((std::istreambuf_iterator<char>(stored)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.find("old-pw"), std::string::npos);
}

TEST_F(PJSIPManagerTest, NothingStartsOutsideTheFreeCallEnvironment) {
    platform::UserDefaults::standard()->setObjectForKey(Value(false), "IS_VOIP_ON");
    EXPECT_FALSE(PJSIPManager::checkInit());
    ASSERT_TRUE(settle());
    EXPECT_FALSE(PJSIPManager::isInit());
}

TEST_F(PJSIPManagerTest, InstanceIdIsARandomUuidKeptPerInstallation) {
    std::string id = PJSIPManager::installationInstanceId();
    EXPECT_EQ(id.size(), 36u);
    EXPECT_EQ(id[14], '4');
    EXPECT_EQ(PJSIPManager::installationInstanceId(), id);
}

}  // namespace
