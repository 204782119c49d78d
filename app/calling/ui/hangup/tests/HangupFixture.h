/*
 * Sets up the surroundings that the after-call tests run in and takes them down again. The base
 * class creates the temporary device first, then the database, clock, usage store, window and
 * advertisement seams are put on top of it; TearDown lets pending work run before it removes them.
 * Tests build a HangupModel with call(), optionally store an advertisement, and read the outcome
 * from page->heard, visits and usage(). Subclasses that override SetUp or TearDown have to call
 * these versions.
 */
#pragma once
// A fresh device with the fake clock, a window whose navigation controller is the
// application's, local usage records, and a page stand-in that records what content asks
// of it. Header-only, for this folder's tests.
#include <gtest/gtest.h>
#include "app/net/testing/FakeActivationClient.h"
#include "app/uikit/testing/FakeAppContext.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/calling/HangupCommercialManager.h"
#include "app/calling/HangupModels.h"
#include "app/calling/testing/ScopedHangupCommercialSeams.h"
#include "app/foundation/UserDefaultsManager.h"
#include "app/foundation/database/DataBaseModel.h"
#include "app/foundation/usage/tests/LocalUsage.h"
#include "app/uikit/ZuviDialerAppDelegate.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Pump.h"
#include "platform/foundation/testing/TempDevice.h"
#include "platform/ui/Application.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

// Requests are kept as strings in the order they arrive, so a test can compare the whole sequence.
// Nothing is really closed.
class RecordingPage : public ModelChangeDelegate {
public:
    void close() override { heard.push_back("close"); }
    void closeAnimate() override { heard.push_back("closeAnimate"); }
    void stopAutoClose() override { heard.push_back("stopAutoClose"); }
    std::vector<std::string> heard;
};

class HangupTest : public TempDeviceTest {
public:
    // Activations the server asks for are refused.
    FakeActivationClient activation_;

    FakeAppContext appContext_;

protected:
    void SetUp() override {
        TempDeviceTest::SetUp();
        // The shared database opens at first use: one an earlier test left open would still
        // point at that test's removed device (the after-call writes fail as read-only).
        DataBaseModel::resetSharedInstance();
        // Installed before any page exists, so that timers and animations follow advanceClock
        // instead of real time.
        clock_ = std::make_shared<platform::FakeClock>();
        platform::Clock::install(clock_);
        ZVDialerResourceManager::resetSharedManager();
        // Needs home_, which the base SetUp has prepared.
        ASSERT_TRUE(startLocalUsage(home_, "usage_hangup.xml"));
        window = std::make_shared<platform::Window>(platform::Screen::mainScreen().bounds());
        window->makeKeyAndVisible();
        root = std::make_shared<platform::ViewController>();
        navigation = std::make_shared<platform::NavigationController>(root);
        window->setRootViewController(navigation);
        appDelegate = std::make_shared<ZuviDialerAppDelegate>();
        // Content that pushes pages through the application context has to reach the same
        // controller the tests inspect.
        appContext_.navigation = navigation;
        platform::Application::sharedApplication().setDelegate(appDelegate);
        HangupCommercialManager::resetForTesting();
        // Collects the addresses reported for an advertisement instead of contacting them. The
        // callback captures this, so it is removed in TearDown.
        visitor_.emplace([this](const std::string& url) { visits.push_back(url); });
    }
    void TearDown() override {
        // Runs out timers that are still pending, such as a page's ten second auto close, while
        // the window, clock and navigation they use still exist.
        platform::EventInjector::advanceClock(60);
        EXPECT_TRUE(platform::pumpUntilIdle());
        // The manager is reset while its picture and visit seams are still installed; these go
        // afterwards.
        HangupCommercialManager::resetForTesting();
        pictures_.reset();
        visitor_.reset();
        UsageRecorder::reset();
        platform::Application::sharedApplication().setDelegate(nullptr);
        window->setRootViewController(nullptr);
        window.reset();
        ZVDialerResourceManager::resetSharedManager();
        DataBaseModel::resetSharedInstance();
        platform::Clock::install(nullptr);
        // Last, since the steps above may still use the device it removes.
        TempDeviceTest::TearDown();
    }

    // The values recorded under the after-call path so far (time stamps dropped).
    std::vector<platform::Value::Dictionary> usage(const std::string& path = "path_disconnect_commercial") {
        // Records are written by queued work, so without the pump the latest ones could be
        // missing.
        EXPECT_TRUE(platform::pumpUntilIdle());
        std::vector<platform::Value::Dictionary> out;
        for (const auto& r : storedUsageRecords())
            if (r.path == path) {
                // A copy, so that dropping the time stamp leaves the stored record alone.
                auto values = r.values;
                values.erase("timestamp");
                out.push_back(values);
            }
        return out;
    }

    // An advertisement whose picture arrives at once.
    static HangupCommercialModel ad(const std::string& adId, const std::string& src, const std::string& reserved) {
        // The `reserved` argument is a JSON string with extras such as a target and a button text;
        // "{}" means none.
        HangupCommercialModel m;
        m.adId = adId;
        m.src = src;
        m.reserved = reserved;
        m.title = "Title";
        m.desc = "desc";
        m.curl = "https://ads.example.com/click";
        m.edurl = "https://ads.example.com/show?id=1";
        m.material = "https://ads.example.com/pic.png";
        return m;
    }
    // Advertisement pictures come from `fetcher` until the test ends or the next call.
    void pictures(HangupCommercialManager::PictureFetcher fetcher) {
        pictures_.reset();
        pictures_.emplace(std::move(fetcher));
    }
    void storeAd(const HangupCommercialModel& m) {
        // The picture source has to be in place before the model is set, because setting it can
        // start the fetch. The pump then lets the picture arrive, so the advertisement is ready
        // when this returns.
        pictures([](const std::string&) { return platform::Image::blank(72, 128); });
        HangupCommercialManager::instance().setCommercialModel(m);
        ASSERT_TRUE(platform::pumpUntilIdle());
    }

    // An error of 0 means the call ended normally. The balance is always 120 minutes here; tests
    // that need another value change the returned model.
    static HangupModel call(int dur, int error = 0, bool pal = false) {
        HangupModel m;
        m.callDur = dur;
        m.errorCode = error;
        m.isPal = pal;
        m.remainMinute = 120;
        m.number = "13800138000";
        // Above 2147483647, the largest signed 32-bit value, so a narrowed start time cannot go
        // unnoticed.
        m.startTime = 4102444800;  // after 2038
        return m;
    }

    std::shared_ptr<platform::FakeClock> clock_;
    std::shared_ptr<platform::Window> window;
    std::shared_ptr<platform::ViewController> root;
    std::shared_ptr<platform::NavigationController> navigation;
    std::shared_ptr<ZuviDialerAppDelegate> appDelegate;
    // Created with the fixture object, so it exists before SetUp runs.
    std::shared_ptr<RecordingPage> page = std::make_shared<RecordingPage>();
    // Declared before visitor_, so it is destroyed after the callback that writes to it.
    std::vector<std::string> visits;
    std::optional<ScopedHangupVisitor> visitor_;
    std::optional<ScopedHangupPictureFetcher> pictures_;
};
