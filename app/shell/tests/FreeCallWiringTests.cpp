// What the launch connects of the free-call engine: the call path's free calls reach the
// engine's front door and its calling screens, and a cellular call keeps a free call from
// starting.
#include <gtest/gtest.h>
#include "app/uikit/testing/FakeAppContext.h"

#include "app/dialer/PhonePadModel.h"
#include "app/foundation/UserDefaultsManager.h"
#include "app/shell/ShellAppDelegate.h"
#include "app/uikit/ZuviDialerAppDelegate.h"
#include "app/voip/PJSIPManager.h"
#include "app/calling/ui/controls/CallFunctionButtons.h"
#include "app/calling/ui/hangup/CallViewController.h"
#include "app/calling/ui/hangup/CallbackWizardViewController.h"
#include "app/voip/VOIPCall.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Pump.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/testing/TempDevice.h"
#include "platform/kits/MessageComposers.h"
#include "platform/net/ReachabilitySource.h"
#include "platform/telephony/CallCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ButtonPanel.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace {

// Gives the free-call code a real window, navigation controller and application delegate, so tests
// can check which page or alert a call leads to. The network is 2G unless a test injects another
// state.
class FreeCallWiringTest : public TempDeviceTest {
public:
    // A member, so it is there before SetUp fills in its navigation and lasts until after
    // TearDown.
    FakeAppContext appContext_;

protected:
    void SetUp() override {
        TempDeviceTest::SetUp();
        platform::Clock::install(std::make_shared<platform::FakeClock>(1'700'000'000.0));
        window = std::make_shared<platform::Window>(platform::Screen::mainScreen().bounds());
        window->makeKeyAndVisible();
        // The plain root page stays at the bottom. Whatever a test opens lies above it, and
        // popToRootViewController brings the stack back to this state.
        navigation = std::make_shared<platform::NavigationController>(std::make_shared<platform::ViewController>());
        window->setRootViewController(navigation);
        auto delegate = std::make_shared<ZuviDialerAppDelegate>();
        // The window and the app context must hold the same controller; otherwise a page opened
        // through the context would not be the topViewController the tests inspect.
        appContext_.navigation = navigation;
        platform::Application::sharedApplication().setDelegate(delegate);
        platform::ReachabilitySource::inject(platform::NetworkState::mobile(platform::DataNetwork2G));
    }
    void TearDown() override {
        // The call state of the telephone and of the engine is shared by the process, so a call a
        // test left ringing would otherwise carry over into the next one.
        platform::PhoneCalls::resetForTesting();
        PJSIPManager::resetForTesting();
        navigation->popToRootViewController(false);
        // Lets work queued by the popped pages run while the window and the delegate still exist;
        // both are taken away just below.
        platform::pumpUntilIdle();
        platform::Application::sharedApplication().setDelegate(nullptr);
        window->setRootViewController(nullptr);
        window.reset();
        platform::ReachabilitySource::inject(platform::ReachabilitySource::hostState());
        platform::Clock::install(nullptr);
        TempDeviceTest::TearDown();
    }
    // Gives null when no alert is visible, so check the result before using it. With several
    // alerts it takes the last in the list.
    static std::shared_ptr<platform::AlertView> alert() {
        auto alerts = platform::AlertView::visibleAlerts();
        return alerts.empty() ? nullptr : alerts.back();
    }
    std::shared_ptr<platform::Window> window;
    std::shared_ptr<platform::NavigationController> navigation;
};

TEST_F(FreeCallWiringTest, TheEnginesFrontDoorOpensTheShellsCallingPages) {
    // Call-back in mainland China on 2G: the wizard opens.
    UserDefaultsManager::setBoolValueForKey(true, "VOIP_BACK_CALL_ENABLE");
    // VOIP_BACK_CALL_ENABLE chooses the route. While it is on, the number goes to the wizard page;
    // once it is off, the same call on the same network stops at an alert.
    VOIPCall::makeCall("13800138000");
    ASSERT_TRUE(platform::pumpUntilIdle());
    auto wizard = std::dynamic_pointer_cast<CallbackWizardViewController>(navigation->topViewController());
    ASSERT_NE(nullptr, wizard);
    EXPECT_EQ("13800138000", wizard->number());

    // A direct call off Wi-Fi: the data alert first.
    navigation->popToRootViewController(false);
    UserDefaultsManager::setBoolValueForKey(false, "VOIP_BACK_CALL_ENABLE");
    VOIPCall::makeCall("13800138000");
    // Checked without pumping: the alert has to be up by the time makeCall returns.
    ASSERT_NE(nullptr, alert());
    EXPECT_EQ("使用免费电话会消耗流量，建议连接WiFi后使用", alert()->title());
    // Answers with the cancel button, so the call does not go on and no alert stays visible for
    // the next test.
    ASSERT_TRUE(platform::EventInjector::tapAlertButton("取消"));
}

TEST_F(FreeCallWiringTest, ARingingFreeCallOpensTheCallingScreenInMode1) {
    // The engine is made to ring with the same number before the call is announced, so the screen
    // opens on a call that the engine knows.
    PJSIPManager::setRingingForTesting("13900001111");
    VOIPCall::onIncomingCall("13900001111");
    ASSERT_TRUE(platform::pumpUntilIdle());
    auto screen = std::dynamic_pointer_cast<CallViewController>(navigation->topViewController());
    ASSERT_NE(nullptr, screen);
    EXPECT_EQ(VOIPCall::kModeIncoming, screen->callMode());
    EXPECT_EQ(CallFunctionButtons::kTypeIncoming, screen->functionButtons()->currentType());
    // The test's own pointer keeps the calling screen alive while hanging up replaces it with the
    // hang-up page.
    screen->onHangupButtonPressed();
    ASSERT_TRUE(platform::pumpUntilIdle());
    EXPECT_EQ("HangupController", navigation->topViewController()->className());
    if (auto a = alert()) a->dismissWithClickedButtonIndex(a->cancelButtonIndex(), false);  // the mobile-data question
}

TEST_F(FreeCallWiringTest, ACellularCallKeepsAFreeCallFromStarting) {
    platform::PhoneCalls::incoming("13900001111");
    // The refusal is immediate: the call returns false and its alert is already visible, with no
    // pumping in between.
    EXPECT_FALSE(PJSIPManager::call("13800138000", nullptr));
    ASSERT_NE(nullptr, alert());
    EXPECT_EQ(platform::L("voip_in_cellular_call"), alert()->message());
    alert()->dismissWithClickedButtonIndex(alert()->cancelButtonIndex(), false);
}

// Not a free call, but wired in the same place: a message gesture on the dial pad opens the
// composer over the root navigation controller.
TEST_F(FreeCallWiringTest, AMessageGestureOpensTheComposerOverTheRootNavigation) {
    platform::MessageComposer::resetForTesting();
    // The text after the last underscore, 10086, is what must arrive as the only recipient.
    PhonePadModel::getSharedPhonePadModel()->excuteGestureAction("Sms_7_10086");
    auto composer = platform::MessageComposer::presented();
    ASSERT_TRUE(composer);
    EXPECT_EQ(std::vector<std::string>{"10086"}, composer->recipients());
    EXPECT_EQ(navigation, composer->presentingPage());
    platform::MessageComposer::finishPresented(platform::MessageComposer::Cancelled);
    // The pad model is shared by the process and TearDown does not reset it, so the test does so
    // itself.
    PhonePadModel::resetSharedForTesting();
}

}  // namespace
