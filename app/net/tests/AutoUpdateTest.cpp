/*
 * Drives update checks against a local HTTP server and looks at what the user would see: alerts,
 * opened addresses and the stored gate value. Each test takes the fresh checker from SetUp, gives
 * the server an answer, starts a check and pumps the main loop until idle before it reads any
 * result. Server address, channel and allowed download hosts are static settings of AutoUpdate, so
 * SetUp fills them in before the checker is made and TearDown resets them for the next test.
 */
#include "app/foundation/BuildInfo.h"
#include "app/net/AutoUpdate.h"

#include <gtest/gtest.h>

#include "app/foundation/UserDefaultsManager.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Pump.h"
#include "platform/foundation/testing/TempDevice.h"
#include "platform/net/testserver/HttpTestServer.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/ButtonPanel.h"
#include "platform/ui/EventInjector.h"

using platform::testserver::HttpTestServer;
using platform::testserver::Reply;

namespace {

class AutoUpdateTest : public TempDeviceTest {
protected:
    void SetUp() override {
        TempDeviceTest::SetUp();
        platform::Device::setPreferredLanguages({"en"});
        platform::Application::sharedApplication().resetForTesting();
        ASSERT_TRUE(server_.start());
        // The port is read only after start() has succeeded.
        AutoUpdate::setServer("127.0.0.1", server_.port());
        AutoUpdate::setChannel("test.ios.public");
        AutoUpdate::setDownloadHosts({"store.example.com"});
        checker_ = std::make_shared<AutoUpdate>();
    }
    void TearDown() override {
        // A test may end with its alert still up. It is removed without running a button action,
        // so it neither opens an address nor turns up in the next test's alerts().
        platform::ButtonPanel::dismissAllWithoutCallbacks();
        AutoUpdate::resetSettings();
        platform::Application::sharedApplication().resetForTesting();
        TempDeviceTest::TearDown();
    }
    void serve(const Reply& reply) {
        // The path holds the channel and the running build's number, so the channel here must
        // match the one set in SetUp. A later call for the same path replaces the answer, which
        // the loop over several replies relies on.
        server_.on("GET", "/version/test.ios.public/" + std::string(BuildInfo::kBuildNumber) + ".ver", reply);
    }
    // Runs one check and waits until its thread is done.
    void check() {
        checker_->manualUpdate();
        ASSERT_TRUE(platform::pumpUntilIdle());
    }
    static std::vector<std::shared_ptr<platform::AlertView>> alerts() { return platform::AlertView::visibleAlerts(); }

    HttpTestServer server_;
    std::shared_ptr<AutoUpdate> checker_;
};

TEST_F(AutoUpdateTest, ANewerVersionShowsItsNoticeAndUpgradeOpensTheAddress) {
    serve(Reply(
        200, R"({"version": "5230", "url": "https://store.example.com/app/1", "description_en_us": "Faster search"})"));
    check();
    ASSERT_EQ(1u, alerts().size());
    EXPECT_EQ("Faster search", alerts()[0]->title());
    EXPECT_EQ("https://store.example.com/app/1", checker_->targetUrl());
    EXPECT_TRUE(platform::EventInjector::tapAlertButton("Upgrade"));
    EXPECT_EQ(std::vector<std::string>{"https://store.example.com/app/1"},
              platform::Application::sharedApplication().openedURLs());
}

TEST_F(AutoUpdateTest, CancelOpensNothingAndAMissingNoticeShowsTheDefaultText) {
    // The version is a bare number here and a quoted string in the test above; both forms must be
    // read as newer.
    serve(Reply(200, R"({"version": 5230, "url": "https://store.example.com/app/1"})"));
    check();
    ASSERT_EQ(1u, alerts().size());
    EXPECT_NE(std::string::npos, alerts()[0]->title().find("Update now?"));
    EXPECT_TRUE(platform::EventInjector::tapAlertButton("Cancel"));
    EXPECT_TRUE(platform::Application::sharedApplication().openedURLs().empty());
}

TEST_F(AutoUpdateTest, NothingIsShownForTheseAnswers) {
    // The 404 answer has a body that would raise an alert with status 200, so the status alone
    // rules it out. In the address with an @, URL syntax makes the text before the sign user
    // information; the host is what follows it, and that is not on the list from SetUp.
    const Reply cases[] = {
        Reply(200,
              R"({"version": BuildInfo::kBuildNumber, "url": "https://store.example.com/app/1"})"),  // the same build
        Reply(200, R"({"version": "5230", "url": ""})"),                                             // no address
        Reply(404, R"({"version": "5230", "url": "https://store.example.com/app/1"})"),
        Reply(200, "{}"),                                                               // too short
        Reply(200, R"({"version": "5230", "url": "http://store.example.com/app/1"})"),  // not https
        Reply(200, R"({"version": "5230", "url": "https://evil.example.net/app"})"),    // off the list
        Reply(200, R"({"version": "5230", "url": "https://store.example.com@evil.example.net/"})"),
        Reply(200, "not json at all"),
    };
    // One checker takes the answers in turn, so an alert or address left over from one of them
    // would fail the next round.
    for (const auto& reply : cases) {
        SCOPED_TRACE(reply.body);
        serve(reply);
        check();
        EXPECT_TRUE(alerts().empty());
        EXPECT_EQ("", checker_->targetUrl());
        // These manual checks must leave the daily gate's stored value unset.
        EXPECT_TRUE(UserDefaultsManager::objectForKey(AutoUpdate::kGateKey.name).isNull());
    }
}

TEST_F(AutoUpdateTest, TheDailyGateCountsTheFirstCheckAndThenWaitsADay) {
    // The fake clock has to be in place before the first autoUpdate, so that the gate's start time
    // is taken from it.
    auto clock = std::make_shared<platform::FakeClock>();
    platform::Clock::install(clock);
    serve(Reply(200, R"({"version": BuildInfo::kBuildNumber, "url": ""})"));
    auto requests = [&] { return server_.requests().size(); };
    checker_->autoUpdate();  // a fresh install checks
    ASSERT_TRUE(platform::pumpUntilIdle());
    EXPECT_EQ(1u, requests());
    // At 86399 s the gate is one second short of a day and the count stays at 1; one more second
    // makes 86400 and a second request goes out. The held-back call must not restart the wait, or
    // the last call would be only 1 s into a new day.
    clock->advance(platform::Duration(86399));
    checker_->autoUpdate();
    ASSERT_TRUE(platform::pumpUntilIdle());
    EXPECT_EQ(1u, requests());
    clock->advance(platform::Duration(1));
    checker_->autoUpdate();
    ASSERT_TRUE(platform::pumpUntilIdle());
    EXPECT_EQ(2u, requests());
    platform::Clock::install(nullptr);
}

}  // namespace
