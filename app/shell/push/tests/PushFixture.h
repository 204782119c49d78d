/*
 * Builds a small running application for each push test and takes it apart again. SetUp works from
 * the outside in: device, clock and network first, then usage recording, then the application
 * object with its delegate, navigation controller and window, and last the account pages and the
 * observer that fills jumps_. A derived fixture runs this SetUp before its own steps and this
 * TearDown after its own, because its steps may replace state set here. Tests read the outcome
 * through usageRecords(), topClass() and jumps_.
 */
#pragma once
// A fresh device, the fake clock, a root navigation controller whose root page stands
// for the paging root page, and usage records kept where the test can read them back.
// Header-only, for this folder's tests.
#include <gtest/gtest.h>
#include "app/uikit/testing/FakeAppContext.h"

#include "app/account/ui/login/testing/UseLoginPages.h"
#include "app/account/ui/relogin/LoginController.h"
#include "app/foundation/UserDefaultsManager.h"
#include "app/foundation/usage/UsageRecord.h"
#include "app/foundation/usage/UsageRecorder.h"
#include "app/foundation/usage/UsageSettings.h"
#include "app/rewards/ui/stream/FlowEditViewController.h"
#include "app/shell/push/WebPageMakers.h"
#include "app/account/ui/centre/PersonalCenterController.h"
#include "app/account/ui/login/LoginPassViewController.h"
#include "app/serviceaccounts/ui/PublicNumberListController.h"
#include "app/uikit/skinpage/SkinSettingViewController.h"
#include "app/uikit/testing/ScopedRoute.h"
#include "app/uikit/ZuviDialerAppDelegate.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Pump.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/testing/TempDevice.h"
#include "platform/net/ReachabilitySource.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/ButtonPanel.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

// Answers with the name RootScrollViewController, so topClass() shows when the stack is back at
// its root, while none of the three tabs has to be built.
class RootStandIn : public platform::ViewController {
public:
    std::string className() const override { return "RootScrollViewController"; }
};

inline bool isRootStandIn(const platform::ViewController& page) {
    return dynamic_cast<const RootStandIn*>(&page) != nullptr;
}

// Answers the recorder's questions with fixed values: no token, storage in the current device's
// documents directory and a loopback address. Its two callbacks do nothing.
class RecordingAssist : public UsageAbsUsageAssist {
public:
    std::optional<std::string> token() override { return std::nullopt; }
    std::optional<std::string> storagePath() override { return platform::Files::documentsDirectory(); }
    std::optional<std::string> serverAddress() override { return std::string("127.0.0.1"); }
    std::optional<bool> canUseHttps() override { return true; }
    std::optional<int32_t> httpPort() override { return 1; }
    std::optional<int32_t> httpsPort() override { return 1; }
    // Must equal the name of the file that SetUp writes into the resources directory; no shared
    // constant ties the two strings together.
    std::optional<std::string> strategyFileName() override { return std::string("usage_push_test.xml"); }
    void tokenInvalid(int32_t) override {}
    void updateStrategyResult(bool) override {}
};

class PushTest : public TempDeviceTest {
public:
    // Declared first, so it is constructed before the other members and destroyed after them.
    FakeAppContext appContext_;

protected:
    void SetUp() override {
        TempDeviceTest::SetUp();
        clock_ = std::make_shared<platform::FakeClock>();
        platform::Clock::install(clock_);
        // Tests start offline. One that needs a network injects its own state after this SetUp,
        // since an earlier one would be overwritten here.
        platform::ReachabilitySource::inject(platform::NetworkState::none());
        const std::string resources = home_ + "/resources";
        platform::Device::setResourcesDirectory(resources);
        platform::Files::createDirectories(resources);
        // A failed write ends this SetUp at once; gtest then skips the test body but still runs
        // TearDown.
        ASSERT_TRUE(platform::Files::writeFileAtomically(resources + "/usage_push_test.xml",
                                                         "<Usage><UploadStrategy><Strategy name=\"default\" "
                                                         "wifi=\"1440\" mobile=\"1440\"/></UploadStrategy></Usage>"));
        // The recorder is shared by the whole process, so it is reset before it gets this test's
        // assist, and it starts only once the strategy file is in place.
        UsageRecorder::reset();
        UsageRecorder::initialize(std::make_shared<RecordingAssist>());

        auto& app = platform::Application::sharedApplication();
        app.resetForTesting();
        delegate_ = std::make_shared<ZuviDialerAppDelegate>();
        app.setDelegate(delegate_);
        root_ = std::make_shared<RootStandIn>();
        navigation_ = std::make_shared<platform::NavigationController>(root_);
        appContext_.navigation = navigation_;
        window_ = std::make_shared<platform::Window>(platform::Screen::mainScreen().bounds());
        window_->setRootViewController(navigation_);
        window_->makeKeyAndVisible();
        // The account pages as the application makes them.
        useLoginPages(accountPages_);
        accountPages_.marketPage = &WebPageMakers::makeMarketPage;
        accountPages_.couponPage = &WebPageMakers::makeCouponPage;
        accountPages_.walletPage = [] { return std::make_shared<FlowEditViewController>(); };

        // The lambda holds this, so TearDown has to remove the observer before the fixture goes
        // away.
        platform::NotificationCenter::defaultCenter().addObserver(
            this, "N_JUMP_TO_REGISTER_INDEX_PAGE", nullptr,
            [this](const platform::Notification& n) { jumps_.push_back(n.userInfo.stringValue()); });
    }
    void TearDown() override {
        platform::NotificationCenter::defaultCenter().removeObserver(this);
        // Work still queued runs here, while the window, the delegate and the fake clock exist;
        // after the resets below it would run against a half-dismantled application.
        EXPECT_TRUE(platform::pumpUntilIdle());
        for (const auto& alert : platform::AlertView::visibleAlerts())
            alert->dismissWithClickedButtonIndex(alert->cancelButtonIndex(), false);
        platform::ButtonPanel::dismissAllWithoutCallbacks();
        UsageRecorder::reset();
        LoginController::resetForTesting();
        window_.reset();
        platform::Application::sharedApplication().resetForTesting();
        platform::Clock::install(nullptr);
        TempDeviceTest::TearDown();
    }

    // Paths and values of the usage records made so far.
    std::vector<UsageRecord> usageRecords() {
        // A record may still be waiting in a queue, so the pump comes before the read. The key
        // "default" is the strategy name in the file SetUp wrote. No records gives an empty
        // vector, and an entry that cannot be unarchived is left out.
        EXPECT_TRUE(platform::pumpUntilIdle());
        std::vector<UsageRecord> out;
        for (const auto& v : UsageSettings::getInst()->getRecords("default").value_or(platform::Value::Array{}))
            if (auto r = UsageRecord::unarchive(v.dataValue())) out.push_back(*r);
        return out;
    }
    void pushPlainPage() { navigation_->pushViewController(std::make_shared<platform::ViewController>(), false); }
    // The stack starts with root_, so there is a top page to ask once SetUp has run.
    std::string topClass() const { return navigation_->topViewController()->className(); }

    std::shared_ptr<platform::FakeClock> clock_;
    std::shared_ptr<ZuviDialerAppDelegate> delegate_;
    std::shared_ptr<RootStandIn> root_;
    // The pages a push opens by name, as the shell registers their routes.
    template <class R, class P>
    struct NamedPageRoute : ScopedRoute<R> {
        // The first function makes the page and the second recognises it: the pointer from
        // dynamic_cast counts as true for a P and as false for another page.
        NamedPageRoute()
            : ScopedRoute<R>([](const R&) { return std::make_shared<P>(); },
                             [](const platform::ViewController& page) { return dynamic_cast<const P*>(&page); }) {}
    };
    NamedPageRoute<route::LoginPass, LoginPassViewController> loginPassRoute_;
    NamedPageRoute<route::PersonalCenter, PersonalCenterController> centreRoute_;
    NamedPageRoute<route::ServiceAccounts, PublicNumberListController> serviceAccountsRoute_;
    NamedPageRoute<route::SkinSettings, SkinSettingViewController> skinRoute_;
    ScopedRoute<route::Root> rootRoute_{nullptr, isRootStandIn};  // the stand-in is the root page
    // Declared after the routes, so this reference is released before they are unregistered.
    std::shared_ptr<platform::NavigationController> navigation_;
    std::shared_ptr<platform::Window> window_;
    std::vector<std::string> jumps_;
    FakeAccountPagesClient accountPages_;
};
