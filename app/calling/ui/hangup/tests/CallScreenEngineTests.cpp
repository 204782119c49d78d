// A free call chosen by the user, from the front door through the calling screen and the
// free-call engine: a call-back request behind the one-time wizard (fake clock, a loopback
// responder on UDP 5069 of the edge), and a direct call that reaches the far side, counts
// and hangs up into the after-call page (real time, the relay and the far party on one
// loopback host).
#include <gtest/gtest.h>
#include "app/uikit/testing/FakeAppContext.h"

#include <atomic>
#include <memory>
#include <string>
#include <optional>

#include "app/voip/testing/FakeFreeCallScreensClient.h"
#include "app/foundation/UserDefaultsManager.h"
#include "app/uikit/ZuviDialerAppDelegate.h"
#include "app/voip/EdgeSelector.h"
#include "app/voip/PJSIPManager.h"
#include "app/voip/VOIPCall.h"
#include "app/voip/VoipBackCall.h"
#include "app/calling/ui/hangup/CallViewController.h"
#include "app/calling/ui/hangup/CallbackWizardViewController.h"
#include "app/calling/ui/hangup/HangupController.h"
#include "app/voip/tests/FreeCallTestSetup.h"
#include "app/net/testing/FakeActivationClient.h"
#include "app/net/testing/FakeReLoginClient.h"
#include "app/voip/testing/ScopedEdgeSystemLog.h"
#include "app/voip/testing/ScopedBackCallSystemLog.h"
#include "platform/sip/testing/LoopbackRelay.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Pump.h"
#include "platform/foundation/SecretStore.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/testing/TempDevice.h"
#include "platform/media/AudioPlayer.h"
#include "platform/media/AudioSession.h"
#include "platform/media/SoundDevice.h"
#include "platform/net/ReachabilitySource.h"
#include "platform/net/testserver/StunResponder.h"
#include "platform/net/testserver/UdpTestPeer.h"
#include "platform/sip/MediaSession.h"
#include "platform/sip/SipCallAgent.h"
#include "platform/sip/SipQueue.h"
#include "platform/sip/testing/ProcessLauncher.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace {

// The screens the launch installs; a call's end is recorded.
void useCallingScreens(FakeFreeCallScreensClient& s, std::vector<int>& hangups) {
    // The number and mode pass straight through, so the tests can check the mode the app chose.
    s.callScreen = [](const std::string& number, int mode) -> std::shared_ptr<platform::ViewController> {
        return CallViewController::instanceWithNumberAndCallMode(number, mode);
    };
    s.callbackWizard = [](const std::string& number) -> std::shared_ptr<platform::ViewController> {
        return CallbackWizardViewController::instanceWithNumber(number);
    };
    // Both checks go by the page's real type: the cast gives null for a page of another class.
    s.callScreenCheck = [](const platform::ViewController& p) { return dynamic_cast<const CallViewController*>(&p); };
    s.hangupPageCheck = [](const platform::ViewController& p) { return dynamic_cast<const HangupController*>(&p); };
    // Holds a reference to the caller's vector, which therefore has to outlive the client.
    s.ended = [&hangups](int seconds) { hangups.push_back(seconds); };
}

// Gives each test a window with a navigation controller over an empty root page, the real calling
// screens, and recorders for call ends and the call-back log. Tests read their results from the
// navigation stack, `hangups` and `systemLog`.
class CallScreenEngineTest : public TempDeviceTest {
    std::optional<ScopedBackCallSystemLog> backCallLog_;
    std::optional<ScopedEdgeSystemLog> edgeLog_;

public:
    // The call-back and the call's end reach the service without a session.
    FakeReLoginClient reLogin_;
    // Activations the server asks for are refused.
    FakeActivationClient activation_;

    FakeAppContext appContext_;

protected:
    // The base class prepares the device first, since the steps below write to it. The screens and
    // logs are connected before a test can place a call.
    void SetUp() override {
        TempDeviceTest::SetUp();
        window = std::make_shared<platform::Window>(platform::Screen::mainScreen().bounds());
        window->makeKeyAndVisible();
        navigation = std::make_shared<platform::NavigationController>(std::make_shared<platform::ViewController>());
        window->setRootViewController(navigation);
        auto delegate = std::make_shared<ZuviDialerAppDelegate>();
        appContext_.navigation = navigation;
        platform::Application::sharedApplication().setDelegate(delegate);
        useCallingScreens(screens, hangups);
        // Edge log lines are dropped, while the call-back log is kept because a test waits for one
        // of its lines.
        edgeLog_.emplace([](const std::string&) {});
        backCallLog_.emplace([this](const std::string& line) { systemLog.push_back(line); });
        // The selector is a shared instance; resetting it here and in TearDown() keeps one test's
        // choice of edge out of the next.
        EdgeSelector::resetInstance();
        freecall_testing::setFreeCallUser();
        platform::AudioSession::resetToDefaults();
        platform::AudioPlayer::setOutputDevice(std::make_shared<platform::SoundDevice>());
    }
    // Undoes the set-up from the calls outwards: the call-back and the SIP side end first, then
    // the screens go, then the window and the shared services, and the base class comes last.
    void TearDown() override {
        VoipBackCall::hangup();
        PJSIPManager::resetForTesting();
        navigation->popToRootViewController(false);
        // The calling screens' shared count-up ends at its next step; left running, it
        // would carry into the next test across the clock switch below.
        platform::EventInjector::advanceClock(0.1);
        platform::Application::sharedApplication().setDelegate(nullptr);
        window->setRootViewController(nullptr);
        window.reset();
        EdgeSelector::resetInstance();
        platform::AudioPlayer::setOutputDevice(nullptr);
        platform::AudioSession::resetToDefaults();
        // Has to follow the clock step above, which still needs the clock the test installed.
        platform::Clock::install(nullptr);
        TempDeviceTest::TearDown();
    }
    // Gives null when the top page is something else, such as the wizard or the after-call page,
    // so callers check the result first.
    std::shared_ptr<CallViewController> callScreen() {
        return std::dynamic_pointer_cast<CallViewController>(navigation->topViewController());
    }

    std::shared_ptr<platform::Window> window;
    std::shared_ptr<platform::NavigationController> navigation;
    // Declared before `screens`, whose `ended` callback refers to it: members are destroyed in
    // reverse order, so the vector outlives the callback.
    std::vector<int> hangups;
    FakeFreeCallScreensClient screens;
    std::vector<std::string> systemLog;
};

// Follows a call-back request from the wizard through the service's two replies to the closing of
// the screen, then places a second call to show that the wizard appears once.
TEST_F(CallScreenEngineTest, ACallBackGoesOutBehindTheWizardOnce) {
    platform::Clock::install(std::make_shared<platform::FakeClock>(1'700'000'000.0));
    // This test and the next use different host numbers and ports, which keeps their endpoints
    // apart.
    const std::string edge = platform::testing::processLoopbackHost(81);
    platform::testing::StunResponder stun(edge, 34981);
    platform::testing::UdpTestPeer service(edge, VoipBackCall::kPort);
    // Both sockets must be open before the app is pointed at them; otherwise the later waits would
    // fail without showing the cause.
    ASSERT_TRUE(stun.ok() && service.ok());
    platform::UserDefaults::standard()->setObjectForKey(platform::Value(edge + ":34981"), VOIP_HOST_URL.name);
    // With call-back enabled and a 2G network the call is expected in call-back mode. The
    // direct-call test uses Wi-Fi and expects the outgoing mode.
    UserDefaultsManager::setBoolValueForKey(true, "VOIP_BACK_CALL_ENABLE");
    platform::ReachabilitySource::inject(platform::NetworkState::mobile(platform::DataNetwork2G));

    VOIPCall::makeCall("13800138000");
    ASSERT_TRUE(platform::pumpUntilIdle());
    auto wizard = std::dynamic_pointer_cast<CallbackWizardViewController>(navigation->topViewController());
    ASSERT_NE(nullptr, wizard);
    // Opening the wizard must send nothing; the request goes out after its button is clicked.
    EXPECT_TRUE(service.received().empty());
    wizard->buttonClick();
    ASSERT_TRUE(platform::pumpUntil([&] { return !service.received().empty(); }, platform::Duration(5)));
    auto screen = callScreen();
    ASSERT_NE(nullptr, screen);
    EXPECT_EQ(VOIPCall::kModeCallBack, screen->callMode());
    // The root page and the calling screen.
    EXPECT_EQ(2u, navigation->viewControllers().size());  // the wizard made way
    ASSERT_FALSE(platform::AudioPlayer::record().empty());
    EXPECT_EQ("04_backing_call.mp3", platform::AudioPlayer::record().back().file);

    // The id is taken from the running request, so both replies name the call that the app is
    // waiting on.
    const std::string id = VoipBackCall::current()->callId();
    service.reply("TRYING;call-id=" + id);
    // This first reply is enough to settle the screen's mode, before any result has come.
    ASSERT_TRUE(platform::pumpUntil([&] { return screen->isCallModeSet(); }, platform::Duration(1)));
    EXPECT_TRUE(screen->isBackCall());
    service.reply("result=true;call-id=" + id);
    // Success is read from the log, as the last line written.
    ASSERT_TRUE(platform::pumpUntil([&] { return !systemLog.empty() && systemLog.back() == "on back call success"; },
                                    platform::Duration(1)));
    // The hide button closes the screen; its release ends the request.
    std::weak_ptr<CallViewController> weak = screen;
    screen->onCloseButtonPressed();
    // Drops the test's own reference; with it held, the weak pointer could not expire and the
    // release would not happen.
    screen.reset();
    platform::EventInjector::advanceClock(1);
    ASSERT_TRUE(platform::pumpUntilIdle());
    EXPECT_TRUE(weak.expired());
    // One end is reported, with 0 seconds, as a call-back has no talk time on this screen.
    EXPECT_EQ(std::vector<int>{0}, hangups);
    EXPECT_EQ(1u, navigation->viewControllers().size());

    // The second free call skips the wizard.
    VOIPCall::makeCall("13800138000");
    ASSERT_TRUE(platform::pumpUntilIdle());
    // Had the wizard come up again, it would be the top page and callScreen() would give null.
    ASSERT_NE(nullptr, callScreen());
    EXPECT_EQ(VOIPCall::kModeCallBack, callScreen()->callMode());
}

// Runs a whole call between the app and a second SIP agent in the same process, each with its own
// sound device, and then checks both ends of the hang-up.
TEST_F(CallScreenEngineTest, ADirectCallReachesTheFarSide) {
    // On the fake clock: the relay's work holds the pump (it outlives the far party).
    platform::Clock::install(std::make_shared<platform::FakeClock>(1'700'000'000.0));
    const std::string edge = platform::testing::processLoopbackHost(82);
    platform::testing::LoopbackRelay relay(edge, 34982);
    ASSERT_TRUE(relay.ok());
    platform::ReachabilitySource::inject(platform::NetworkState::wifi());
    ASSERT_TRUE(platform::SecretStore::set("VOIP_ACCOUNT_SECRET", "s3cret-pw"));
    freecall_testing::setEdgeServer(edge, 34982);
    auto phone = std::make_shared<platform::SoundDevice>();
    PJSIPManager::setSoundDevice(phone);

    // The far party listens where the edge's SIP service would and answers.
    platform::SipQueue peerQueue("test.far");
    // Declared after the queue, so that a failed assertion, which leaves the test at once,
    // destroys the agent and its media before the queue they use.
    std::unique_ptr<platform::SipCallAgent> peer;
    std::unique_ptr<platform::MediaSession> peerMedia;
    auto peerDevice = std::make_shared<platform::SoundDevice>();
    // Written on the far party's queue and read by the test's thread, hence atomic.
    std::atomic<bool> up{false}, invited{false};
    std::atomic<int> byes{0};
    // The agent and its media are created, used and released on this queue; the test's thread
    // learns of their progress through the atomics.
    peerQueue.async([&] {
        peer = std::make_unique<platform::SipCallAgent>(peerQueue);
        up = peer->start(edge, 5062);
        peer->onIncomingCall = [&](const platform::SipCallAgent::Incoming& call) {
            invited = true;
            peerMedia = std::make_unique<platform::MediaSession>(peerDevice, platform::MediaSession::Role::Controlled,
                                                                 platform::FecParams{true, 7, 5});
            // The answer carries the local description, so the allocation has to succeed first. If
            // it fails the call stays unanswered, and the wait for isConnected() below times out.
            if (!peerMedia->allocate({edge, 34982, "test-ann", "idling"})) return;
            peer->ring();
            peer->answer(peerMedia->localSdp());
            // Media starts from the caller's offer, and pacing begins only once that has worked.
            if (peerMedia->start(call.offer)) peerMedia->startPacing(peerQueue);
        };
    });
    ASSERT_TRUE(platform::pumpUntil([&] { return up.load(); }, platform::Duration(10)));
    ASSERT_TRUE(PJSIPManager::checkInit());  // its edge round chooses the relay
    // Both conditions matter: the SIP side must be up and an edge must have been chosen before the
    // call is placed.
    ASSERT_TRUE(platform::pumpUntil(
        [] { return PJSIPManager::isInit() && !PJSIPManager::configuredEdgeHost().empty(); }, platform::Duration(30)));

    VOIPCall::makeCall("13800001234");
    ASSERT_TRUE(platform::pumpUntil([&] { return invited.load(); }, platform::Duration(30)));
    auto screen = callScreen();
    ASSERT_NE(nullptr, screen);
    EXPECT_EQ(VOIPCall::kModeOutgoing, screen->callMode());
    ASSERT_TRUE(platform::pumpUntil([&] { return screen->isConnected(); }, platform::Duration(30)));
    // Two counted seconds here are what allow the check of callDur >= 2 on the after-call page.
    ASSERT_TRUE(platform::pumpUntil([&] { return screen->tick() >= 2; }, platform::Duration(30)));

    // Hang-up: the far side gets its BYE and the after-call page takes the screen's place.
    screen->onHangupButtonPressed();
    // Looked up without pumping first, so the page has to be in place as soon as the button
    // handler returns.
    auto page = std::dynamic_pointer_cast<HangupController>(navigation->topViewController());
    ASSERT_TRUE(page);
    EXPECT_GE(page->modelGenerator()->hangupModel().callDur, 2);
    // The calling screen must have left the stack altogether, not merely be covered by the new
    // page.
    for (const auto& p : navigation->viewControllers()) EXPECT_NE(screen, p);
    ASSERT_TRUE(platform::pumpUntil(
        [&] {
            // The agent's count is read on its own queue. A round may therefore see the value
            // stored by an earlier one, and polling evens that out. Exactly one BYE is expected,
            // so a second one would not pass as success.
            peerQueue.async([&] { byes = peer->byesReceived(); });
            return byes == 1 && !hangups.empty();
        },
        platform::Duration(30)));
    // Releases both on the queue they work on, media first; the pumping below lets this run before
    // the locals it refers to go out of scope.
    peerQueue.async([&] {
        peerMedia.reset();
        peer.reset();
    });
    platform::pumpUntilIdle();
}

}  // namespace
