/*
 * Shared fixture for tests that run a page against real requests. SetUp starts the server,
 * registers its handlers and then builds the window, the navigation controller and the application
 * delegate. A test sets the answers before it triggers a request; the handlers run on the server's
 * threads, count or record what arrives and reply from those values. Pumping until idle lets the
 * replies reach the page, and TearDown does the same before it lets go of the page and the window.
 */
#pragma once
// A fresh device (320 × 568) on the fake clock with a navigation controller on the key
// window, and the service's calls answered by a loopback server.
#include <gtest/gtest.h>
#include "app/uikit/testing/FakeAppContext.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "app/settings/ui/freecall/EditVoipViewController.h"
#include "app/settings/ui/freecall/VoipInvitationCodeView.h"
#include "app/foundation/UserDefaultsManager.h"
#include "app/foundation/settings/AppSettingsModel.h"
#include "app/foundation/settings/testing/FakeFreeCallEngineClient.h"
#include "app/uikit/ZuviDialerAppDelegate.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "app/net/tests/LoopbackServiceHost.h"
#include "platform/base/Mutex.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Pump.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/testing/TempDevice.h"
#include "platform/net/ReachabilitySource.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ButtonPanel.h"
#include "platform/ui/Application.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

using platform::testserver::Reply;

class SettingsPageTest : public TempDeviceTest {
public:
    // Declared first, so it is built before the fixture's other members and destroyed after them.
    FakeAppContext appContext_;

protected:
    void SetUp() override {
        TempDeviceTest::SetUp();
        // The server comes first because the clock and the handlers below belong to it. If it
        // fails to start, the ASSERT leaves SetUp and GoogleTest skips the test body.
        ASSERT_TRUE(host.start(1'700'000'000.0));
        clock_ = host.clock;
        // These objects are shared by the whole process, so without the resets a test would start
        // with the state left by the one before.
        ZVDialerResourceManager::resetSharedManager();
        AppSettingsModel::resetForTesting();
        platform::Keyboard::shared().reset();
        // The service's account answer: the code in `answer`, with the minutes of
        // `answerBalance` and `answerMonth` when it is 2000.
        host.server.onHandler("GET", "/voip/account", [this](const platform::testserver::ReceivedRequest&) {
            ++accountQueries;
            // A code other than 2000 goes out alone, without a result object. That includes the
            // default 0, so a test that wants a balance has to set `answer` first.
            if (answer != 2000) return Reply(200, R"({"result_code":)" + std::to_string(answer.load()) + "}");
            // From 1 up the value is minutes and is sent as seconds, so 5 becomes 300. Zero and
            // negative values go out unscaled: the default −1 arrives as −1, not as −60.
            const int month = answerMonth >= 1 ? answerMonth * 60 : answerMonth.load();
            return Reply(200, R"({"result_code":2000,"result":{"balance":)" + std::to_string(answerBalance * 60) +
                                  R"(,"temporary_time":)" + std::to_string(month) + "}}");
        });
        host.server.onHandler("POST", "/voip/voip_history", [this](const platform::testserver::ReceivedRequest&) {
            ++historyFetches;
            return Reply(200, R"({"result_code":2000,"result":{"history":[]}})");
        });
        // The invitation code's answer: setCodeAnswer's (result code, reward, message); a result
        // code of -1 is a server error.
        host.server.onHandler("POST", "/auth/invitation", [this](const platform::testserver::ReceivedRequest& r) {
            const platform::Value body = platform::Json::parse(r.body).value_or(platform::Value());
            platform::Value::Array codeAnswer;
            {
                // Run on the server's threads: what the test reads and writes is locked.
                platform::MutexLock lock(codesMutex);
                // The request parameter wins; when it is empty the field of the JSON body is
                // recorded. A body that does not parse counts as an empty value.
                codes_.push_back(r.param("invitation_code").empty() ? body["invitation_code"].stringValue()
                                                                    : r.param("invitation_code"));
                // Copied under the lock, so the reply can be built after the lock is released even
                // if the test sets a new answer meanwhile.
                codeAnswer = codeAnswer_;
            }
            // The failure is in the result code: the HTTP status stays 200, and neither reward nor
            // message is sent.
            if (codeAnswer[0].intValue() == -1) return Reply(200, R"({"result_code":4005})");
            using Dictionary = platform::Value::Dictionary;
            // Built as a value and written by the JSON writer, so quotes or other special
            // characters in a test's message are escaped.
            const platform::Value reply(
                Dictionary{{"result_code", codeAnswer[0]},
                           {"result", platform::Value(Dictionary{{"reward", codeAnswer[1]}, {"msg", codeAnswer[2]}})}});
            return Reply(200, platform::Json::write(reply).value_or(""));
        });
        window = std::make_shared<platform::Window>(platform::Screen::mainScreen().bounds());
        window->makeKeyAndVisible();
        root = std::make_shared<platform::ViewController>();
        navigation = std::make_shared<platform::NavigationController>(root);
        navigation->setNavigationBarHidden(true);  // as the application's
        window->setRootViewController(navigation);
        appDelegate = std::make_shared<ZuviDialerAppDelegate>();
        appContext_.navigation = navigation;
        platform::Application::sharedApplication().setDelegate(appDelegate);
    }
    void TearDown() override {
        // Open panels go without their callbacks, so closing them starts no new work in the page.
        platform::ButtonPanel::dismissAllWithoutCallbacks();
        // Timers and animations due within a minute fire now and the pump then drains what they
        // queued, all while the page and the window still exist.
        platform::EventInjector::advanceClock(60);
        EXPECT_TRUE(platform::pumpUntilIdle());
        page.reset();
        platform::Application::sharedApplication().setDelegate(nullptr);
        window->setRootViewController(nullptr);
        window.reset();
        AppSettingsModel::resetForTesting();
        ZVDialerResourceManager::resetSharedManager();
        // The handlers capture `this`, so the server has to stop before the fixture's members are
        // destroyed.
        host.stop();
        TempDeviceTest::TearDown();
    }
    // Pushes a new page and lets its balance query answer.
    void open() {
        page = std::make_shared<EditVoipViewController>();
        navigation->pushViewController(page, false);
        ASSERT_TRUE(platform::pumpUntilIdle());
    }
    static void advance(double seconds) { platform::EventInjector::advanceClock(seconds); }
    // A failed ASSERT ends only this helper; the failure is recorded and the calling test runs on.
    static void settle() { ASSERT_TRUE(platform::pumpUntilIdle()); }
    // The centre of a view on the screen.
    static platform::Point centre(const platform::View& v) {
        const platform::Rect r = v.convertRectToView(v.bounds(), nullptr);
        return {r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2};
    }
    // The last visible alert counts as the one on top. Null means none is showing, which tests use
    // to check that nothing was reported.
    static std::shared_ptr<platform::AlertView> alert() {
        auto alerts = platform::AlertView::visibleAlerts();
        return alerts.empty() ? nullptr : alerts.back();
    }

    std::shared_ptr<platform::FakeClock> clock_;
    std::shared_ptr<platform::Window> window;
    std::shared_ptr<platform::ViewController> root;
    std::shared_ptr<platform::NavigationController> navigation;
    std::shared_ptr<ZuviDialerAppDelegate> appDelegate;
    std::shared_ptr<EditVoipViewController> page;
    // Atomic because the test's thread writes them while the server's threads read them; the two
    // counters go the other way.
    std::atomic<int> answer{0}, answerBalance{0}, answerMonth{-1};
    std::atomic<int> accountQueries{0}, historyFetches{0};
    // Needs all three elements, as the handler reads indexes 0 to 2 of an accepted or refused
    // answer. The parameter hides the member `answer`, which belongs to the account query.
    void setCodeAnswer(platform::Value::Array answer) {
        platform::MutexLock lock(codesMutex);
        codeAnswer_ = std::move(answer);
    }
    // The invitation codes sent, in order.
    std::vector<std::string> codes() {
        // Returns a copy made under the lock, so the caller can compare it while the server may
        // still add codes.
        platform::MutexLock lock(codesMutex);
        return codes_;
    }
    platform::Mutex codesMutex;
    // A code sent before setCodeAnswer is called gets the error answer.
    platform::Value::Array codeAnswer_ GUARDED_BY(codesMutex){platform::Value(-1), platform::Value(-1),
                                                              platform::Value("")};
    std::vector<std::string> codes_ GUARDED_BY(codesMutex);
    FakeFreeCallEngineClient engine_;
    LoopbackServiceHost host;
};
