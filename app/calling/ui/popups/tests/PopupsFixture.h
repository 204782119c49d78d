/*
 * Gives each pop-up test the same starting state and takes it down again. SetUp() installs the
 * fake clock, resets shared managers and then builds the window; tests add views to host(), move
 * time by hand and read the delegate calls from told. A test that needs another screen size calls
 * useScreen(), which replaces window, controllers and app delegate, so host() must be asked again
 * afterwards.
 */
#pragma once
// A fresh device with the fake clock, a window whose navigation controller hosts the
// pop-ups, Wi-Fi and a granted microphone; a delegate that counts what it is told.
#include <gtest/gtest.h>
#include "app/uikit/testing/FakeAppContext.h"

#include <memory>
#include <string>
#include <vector>

#include "app/calling/CallCommercialManager.h"
#include "app/calling/ui/popups/FreeCallDelegates.h"
#include "app/calllog/CallLogDataModel.h"
#include "app/uikit/ZuviDialerAppDelegate.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Pump.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/testing/TempDevice.h"
#include "platform/media/MicrophonePermission.h"
#include "platform/net/ReachabilitySource.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

// Keeps the calls as text in the order they came, so one comparison checks which calls were made,
// how often and with what number.
struct Told : VoipCallPopUpViewDelegate, VoipFirstCallViewDelegate {
    std::vector<std::string> said;
    void onClickFreeCallButton(const std::string& number) override { said.push_back("free " + number); }
    void onClickNormalCallButton() override { said.push_back("normal"); }
    void onClickCancelButton() override { said.push_back("cancel"); }
    void onClickInviteButton() override { said.push_back("invite"); }
    void clickRegisterButton() override { said.push_back("register"); }
    void clickNoInterestButton() override { said.push_back("no interest"); }
};

class PopupsTest : public TempDeviceTest {
public:
    FakeAppContext appContext_;

protected:
    void SetUp() override {
        TempDeviceTest::SetUp();
        clock = std::make_shared<platform::FakeClock>();
        // Installed before any window or view exists, so that whatever they schedule is timed by
        // the fake clock.
        platform::Clock::install(clock);
        ZVDialerResourceManager::resetSharedManager();
        platform::ReachabilitySource::inject(platform::NetworkState::wifi());
        platform::MicrophonePermission::resetForTesting();
        CallCommercialManager::resetForTesting();
        makeWindow();
    }
    void TearDown() override {
        closeAlerts();
        // Runs what is still scheduled within the next 60 seconds while window, managers and fake
        // clock are still there; the steps below take those away.
        platform::EventInjector::advanceClock(60);
        platform::Application::sharedApplication().setDelegate(nullptr);
        if (window) window->setRootViewController(nullptr);
        window.reset();
        CallCommercialManager::resetForTesting();
        ZVDialerResourceManager::resetSharedManager();
        platform::Clock::install(nullptr);
        TempDeviceTest::TearDown();
    }
    void makeWindow() {
        window = std::make_shared<platform::Window>(platform::Screen::mainScreen().bounds());
        window->makeKeyAndVisible();
        root = std::make_shared<platform::ViewController>();
        navigation = std::make_shared<platform::NavigationController>(root);
        window->setRootViewController(navigation);
        app = std::make_shared<ZuviDialerAppDelegate>();
        // The app context must follow the newest controller, because useScreen() comes through
        // here again and the old one is no longer shown.
        appContext_.navigation = navigation;
        platform::Application::sharedApplication().setDelegate(app);
    }
    void useScreen(double width, double height) {
        if (window) window->setRootViewController(nullptr);
        // Set before makeWindow(), which takes the window's size from the main screen.
        platform::Device::setScreen({width, height, 2});
        makeWindow();
    }
    static std::shared_ptr<CallLogDataModel> record(const std::string& number) {
        auto r = std::make_shared<CallLogDataModel>();
        r->number = number;
        return r;
    }
    static void advance(double seconds) { platform::EventInjector::advanceClock(seconds); }
    // Time moves first so that due timers fire, then the queues are drained. A failed ASSERT here
    // leaves only this helper; the calling test carries on.
    static void settle() {
        advance(0.5);
        ASSERT_TRUE(platform::pumpUntilIdle());
    }
    // The last of the visible alerts, or null when there are none.
    static std::shared_ptr<platform::AlertView> alert() {
        auto alerts = platform::AlertView::visibleAlerts();
        return alerts.empty() ? nullptr : alerts.back();
    }
    static void closeAlerts() {
        // Dismissing one alert can bring up another, so the list is read again each round; ten
        // rounds at most keep an alert that returns every time from hanging the teardown.
        for (int i = 0; i < 10 && !platform::AlertView::visibleAlerts().empty(); ++i) {
            for (const auto& a : platform::AlertView::visibleAlerts()) a->dismissWithClickedButtonIndex(0, false);
            platform::pumpUntilIdle();
        }
    }
    std::shared_ptr<platform::View> host() const { return root->view(); }

    std::shared_ptr<platform::FakeClock> clock;
    std::shared_ptr<platform::Window> window;
    std::shared_ptr<platform::ViewController> root;
    std::shared_ptr<platform::NavigationController> navigation;
    std::shared_ptr<ZuviDialerAppDelegate> app;
    // Lives as long as the fixture, so a view made in a test body can hold its address.
    Told told;
};
