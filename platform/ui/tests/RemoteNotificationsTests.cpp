/*
 * Follows push registration, delivery and URL opening from the static RemoteNotifications calls to
 * the application's delegate. A recording delegate turns each callback into a line of text, so one
 * comparison covers both content and order. The application and the notification state are shared
 * by the whole process and are therefore reset around every test. Whether a push is delivered or
 * kept pending depends on the application state, which tests change through ApplicationLifecycle.
 */
#include <gtest/gtest.h>

#include "platform/ui/Application.h"
#include "platform/ui/ApplicationLifecycle.h"
#include "platform/ui/RemoteNotifications.h"

using namespace platform;

namespace {

class PushRecorder : public ApplicationDelegate, public RemoteNotificationDelegate {
public:
    std::vector<std::string> log;
    // When false, the completion handler is dropped uncalled, which plays an application that
    // never reports a fetch result.
    bool callCompletion = true;
    void willEnterForeground(Application&) override { log.push_back("foreground"); }
    void didBecomeActive(Application&) override { log.push_back("active"); }
    void didRegisterForRemoteNotificationsWithDeviceToken(Application&, const Value::Bytes& token) override {
        log.push_back("token " + RemoteNotifications::dataDescription(token));
    }
    void didFailToRegisterForRemoteNotificationsWithError(Application&, const std::string& error) override {
        log.push_back("error " + error);
    }
    void didReceiveRemoteNotification(Application& a, const Value& payload, FetchCompletion done) override {
        // The state is written as its enum number, so reordering the ApplicationState values would
        // change the expected strings.
        log.push_back("push " + payload["id"].stringValue() + " state " + std::to_string(int(a.applicationState())));
        if (callCompletion) done(FetchResult::NewData);
    }
    bool openURLSourceApplication(Application&, const std::string& url, const std::string& source) override {
        log.push_back("url " + url + " from " + source);
        return true;
    }
};

Value push(const std::string& id) { return Value(Value::Dictionary{{"id", Value(id)}}); }

class RemoteNotificationsTest : public ::testing::Test {
protected:
    // The delegate is installed after the resets, so it starts with clean shared state whatever
    // ran before.
    void SetUp() override {
        Application::sharedApplication().resetForTesting();
        RemoteNotifications::resetForTesting();
        Application::sharedApplication().setDelegate(recorder_);
    }
    void TearDown() override {
        Application::sharedApplication().resetForTesting();
        RemoteNotifications::resetForTesting();
    }
    std::shared_ptr<PushRecorder> recorder_ = std::make_shared<PushRecorder>();
};

TEST_F(RemoteNotificationsTest, RegistrationAnswersReachTheDelegateWithThePrintedToken) {
    RemoteNotifications::registerForRemoteNotifications();
    EXPECT_EQ(RemoteNotifications::registrationRequests(), 1);
    RemoteNotifications::answerRegistration({0x0a, 0x1b, 0x2c, 0x3d, 0x4e});
    RemoteNotifications::failRegistration("no service");
    // The token prints as lowercase hex in groups of four bytes inside angle brackets: five bytes
    // give one full group and "4e" alone. Leading zeros stay, as in "0a", and an empty token
    // prints just the brackets.
    EXPECT_EQ(recorder_->log, (std::vector<std::string>{"token <0a1b2c3d 4e>", "error no service"}));
    EXPECT_EQ(RemoteNotifications::dataDescription({}), "<>");
}

TEST_F(RemoteNotificationsTest, ActivePushIsDeliveredAtOnceAndBackgroundPushWaitsForItsTap) {
    EXPECT_TRUE(RemoteNotifications::deliverRemoteNotification(push("1")));
    ApplicationLifecycle::enterBackground();
    recorder_->log.clear();
    // In the background the call returns false and the delegate hears nothing; the push is queued
    // until it is opened.
    EXPECT_FALSE(RemoteNotifications::deliverRemoteNotification(push("2")));
    EXPECT_TRUE(recorder_->log.empty());
    ASSERT_EQ(RemoteNotifications::pendingPushes().size(), 1u);

    EXPECT_TRUE(RemoteNotifications::openPendingPush());
    // Foreground entry, the push while inactive, then active.
    EXPECT_EQ(recorder_->log, (std::vector<std::string>{"foreground", "push 2 state 1", "active"}));
    EXPECT_EQ(Application::sharedApplication().applicationState(), ApplicationState::Active);
    // Opening took the only queued push, so a second call finds nothing and returns false.
    EXPECT_FALSE(RemoteNotifications::openPendingPush());
}

TEST_F(RemoteNotificationsTest, FetchResultsRecordWhatEachCompletionReported) {
    RemoteNotifications::deliverRemoteNotification(push("1"));
    recorder_->callCompletion = false;
    RemoteNotifications::deliverRemoteNotification(push("2"));
    // There is one entry per delivered push, in order; a handler that was not called leaves an
    // empty optional, not a missing entry.
    EXPECT_EQ(RemoteNotifications::fetchResults(),
              (std::vector<std::optional<FetchResult>>{FetchResult::NewData, std::nullopt}));
}

TEST_F(RemoteNotificationsTest, UrlFromAnotherApplicationCarriesItsSource) {
    EXPECT_TRUE(RemoteNotifications::openURLFromApplication("zv://x", "com.other.app"));
    EXPECT_EQ(recorder_->log, (std::vector<std::string>{"url zv://x from com.other.app"}));
    // The base delegate does not accept the URL, and its refusal comes back as the result of the
    // call.
    Application::sharedApplication().setDelegate(std::make_shared<ApplicationDelegate>());
    EXPECT_FALSE(RemoteNotifications::openURLFromApplication("zv://x", "com.other.app"));
}

}  // namespace
