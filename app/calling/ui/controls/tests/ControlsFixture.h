#pragma once
// A fresh device with the fake clock and a key window whose root view hosts the controls,
// and a delegate that records what the controls report.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/calling/ui/controls/CallFunctionButtons.h"
#include "app/calling/ui/controls/CallKeyboard.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/dispatch/Clock.h"
#include "platform/foundation/testing/TempDevice.h"
#include "platform/ui/Application.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

class RecordingDelegate : public CallFunctionButtonDelegate, public CallKeyboardDelegate {
public:
    void onShareButtonPressed() override { heard.push_back("share"); }
    void onHangupButtonPressed() override { heard.push_back("hangup"); }
    void onBackCallButtonPressed() override { heard.push_back("backcall"); }
    void onMuteButtonPressed() override { heard.push_back("mute"); }
    void onSpeakerButtonPressed() override { heard.push_back("speaker"); }
    void onCloseButtonPressed() override { heard.push_back("close"); }
    void onKeyButtonPressed() override { heard.push_back("key"); }
    void onAccpetButtonPressed() override { heard.push_back("accept"); }
    void onKeyPressed(const std::string& key) override { heard.push_back("tone " + key); }
    std::vector<std::string> heard;
};

class CallingControlsTest : public TempDeviceTest {
protected:
    void SetUp() override {
        TempDeviceTest::SetUp();
        clock_ = std::make_shared<platform::FakeClock>();
        platform::Clock::install(clock_);
        ZVDialerResourceManager::resetSharedManager();
        makeWindow();
    }
    void TearDown() override {
        platform::EventInjector::advanceClock(60);  // lets running animations and releases end
        if (window) window->setRootViewController(nullptr);
        window.reset();
        ZVDialerResourceManager::resetSharedManager();
        platform::Clock::install(nullptr);
        TempDeviceTest::TearDown();
    }
    // A window of the current screen; call again after changing the screen.
    void makeWindow() {
        window = std::make_shared<platform::Window>(platform::Screen::mainScreen().bounds());
        window->makeKeyAndVisible();
    }
    static void advance(double seconds) { platform::EventInjector::advanceClock(seconds); }
    // The centre of a view in screen points.
    static platform::Point centreOf(const platform::View& view) {
        return view.convertPointToView(view.bounds().center(), nullptr);
    }
    static void tapView(const platform::View& view) { platform::EventInjector::tap(centreOf(view)); }

    std::shared_ptr<platform::FakeClock> clock_;
    std::shared_ptr<platform::Window> window;
    std::shared_ptr<RecordingDelegate> recorder = std::make_shared<RecordingDelegate>();
};
