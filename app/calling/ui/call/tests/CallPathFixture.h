/*
 * Drives the whole call path against fakes and reads back what it did. A test places a call
 * through calls() with a record(), waits in settle(), then looks at the traces: views under the
 * root page, visible alerts, links handed to the dialler, numbers given to the free-call engine
 * and the pending call record. The fakes write into static storage that outlives a single test, so
 * resetCallPath() runs in set-up, in tear-down and between the rows of table tests. Flags in the
 * user defaults are set by the tests themselves and are not undone by that reset.
 */
#pragma once
// A device with a mainland-China SIM and an empty call history, a window whose root page
// hosts what the call path shows, the application's data loaded, and a fresh call path.
// Header-only, for this folder's tests.
#include "app/foundation/settings/testing/FakeFreeCallEngineClient.h"
#include "app/uikit/testing/FakeAppContext.h"
#include "app/account/ui/login/testing/UseLoginPages.h"
#include "app/account/ui/relogin/LoginController.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/calling/CommercialFrame.h"
#include "app/rewards/ui/bonus/LumenShare.h"
#include "app/rewards/ui/bonus/TaskBonusManager.h"
#include "app/rewards/ui/bonus/testing/ScopedLumenShareSender.h"
#include "app/rewards/ui/bonus/testing/ScopedTaskBonusRunner.h"
#include "app/calllog/CallLogDataModel.h"
#include "app/calllog/tests/CallLogFixture.h"
#include "app/calling/ui/call/FreeCallServices.h"
#include "app/voip/testing/FakeFreeCallScreensClient.h"
#include "app/calling/IPExcudeNumberModelManager.h"
#include "app/calling/ui/call/ZVCallActionController.h"
#include "app/calling/ui/call/testing/ScopedCallSuggestions.h"
#include "app/notifications/NotificationScheduler.h"
#include "app/notifications/ZVNotification.h"
#include "app/foundation/AppConfiguration.h"
#include "app/foundation/UserDefaultsManager.h"
#include "app/foundation/settings/AppSettingsModel.h"
#include "app/numbers/RuleModel.h"
#include "app/uikit/ZuviDialerAppDelegate.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Pump.h"
#include "platform/media/MicrophonePermission.h"
#include "platform/dispatch/Queue.h"
#include "platform/foundation/Json.h"
#include "platform/media/SystemSounds.h"
#include "platform/net/ReachabilitySource.h"
#include "platform/net/testserver/AdResponder.h"
#include "platform/telephony/CallCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/ButtonPanel.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

// The callbacks installed here capture no fixture pointer, so what they read and write is static.
// A new static field needs its own line in resetCallPath(), or its value carries over to the next
// test in the same process.
class CallPathTest : public CallLogTest {
public:
    // SetUp gives it the window's own navigation controller, so code that asks the context for
    // navigation works on the stack that tests inspect.
    FakeAppContext appContext_;

protected:
    void SetUp() override {
        CallLogTest::SetUp();
        window = std::make_shared<platform::Window>(platform::Screen::mainScreen().bounds());
        window->makeKeyAndVisible();
        root = std::make_shared<platform::ViewController>();
        navigation = std::make_shared<platform::NavigationController>(root);
        window->setRootViewController(navigation);
        appDelegate = std::make_shared<ZuviDialerAppDelegate>();
        appContext_.navigation = navigation;
        // Process-wide, hence the matching false in TearDown.
        StartupState::setDataInitialized(true);
        platform::Application::sharedApplication().setDelegate(appDelegate);
        // The advertisement server: it answers at once while serveAd is set, else never.
        ads = std::make_unique<platform::testing::AdResponder>(std::vector<std::string>{"127.0.0.2"},
                                                               [](const std::string&, const std::string&) {
                                                                   platform::testing::AdResponder::Answer answer;
                                                                   // Read for each request and not when the responder
                                                                   // is built, so a test can switch the advertisement
                                                                   // on after SetUp; DecisionTable does so row by row.
                                                                   if (serveAd) answer.bytes = adReply();
                                                                   return answer;
                                                               });
        // The port is used in the next statement. A fatal failure here makes googletest skip the
        // test body, while TearDown still runs.
        ASSERT_TRUE(ads->ok());
        // The port is known only once the responder exists, so the address entry cannot be written
        // any earlier.
        UserDefaultsManager::setObjectForKey(platform::Value(platform::Value::Dictionary{
                                                 {"127.0.0.2", platform::Value(static_cast<int64_t>(ads->port()))}}),
                                             "CALL_AD_UDP_ADDRESSES");
        // Wi-Fi: the chooser lets free calls go without asking about the network.
        platform::ReachabilitySource::inject(platform::NetworkState::wifi());
        platform::MicrophonePermission::resetForTesting();
        resetCallPath();
        freeCallScreens.callScreen = [](const std::string& number, int) {
            freeCallsStarted.push_back(number);
            return FakeFreeCallScreensClient::Page();
        };
        // Both entry points append to the same list: a test learns that a free call was started
        // and for which number, not which of the two screens was asked for.
        freeCallScreens.callbackWizard = [](const std::string& number) {
            freeCallsStarted.push_back(number);
            return FakeFreeCallScreensClient::Page();
        };
        useLoginPages(accountPages_);
    }
    // Undoes SetUp from the outside in. Alerts go first, while the window and the controllers that
    // their handlers may use still exist, and the queue is drained before the statics are cleared,
    // so late work cannot write into cleared records. The base fixture comes last because
    // everything here was built on top of it.
    void TearDown() override {
        closeAlerts();
        ASSERT_TRUE(platform::pumpUntilIdle());
        resetCallPath();
        ads.reset();
        LoginController::resetForTesting();
        AppSettingsModel::resetForTesting();
        platform::Application::sharedApplication().setDelegate(nullptr);
        window->setRootViewController(nullptr);
        window.reset();
        StartupState::setDataInitialized(false);
        CallLogTest::TearDown();
    }
    // A framed reply with one entry.
    static std::string adReply() {
        commercial::udp_response_t reply;
        auto* entry = reply.add_data();
        entry->set_sid("sid-1");
        entry->set_brand("品牌");
        entry->set_title("广告标题");
        entry->set_desc("广告描述");
        // A reply that cannot be framed becomes an empty string, so the failure shows in the tests
        // that expect an advertisement.
        return commercial::frameMessage(reply).value_or("");
    }
    static inline bool serveAd = false;
    // The numbers the free-call engine's front door opened a calling screen (or the
    // call-back wizard) for; the fake opens no page.
    static inline std::vector<std::string> freeCallsStarted;
    FakeFreeCallScreensClient freeCallScreens;
    std::unique_ptr<platform::testing::AdResponder> ads;

    // Leaves the window, the responder, the login and offer flags and the pending call record as
    // they are. A test that calls it halfway through has to put those back itself.
    static void resetCallPath() {
        ZVCallActionController::resetForTesting();
        // The recorded links go too: the last part of FirstCallOffer expects none after a reset,
        // although the part before it dialled.
        platform::DialLinks::resetToDefaults();
        platform::PhoneCalls::resetForTesting();
        platform::SystemSounds::clearRecord();
        freeCallsStarted.clear();
        serveAd = false;
        CallCommercialManager::resetForTesting();
        // The records of bonus claims and share checks start empty (see bonusRunner_).
        callPathRecords() = {};
        LumenShareMgr::instance().resetForTesting();
        // Drops the queued notices along with the scheduler, so tests can count notices from zero.
        NotificationScheduler::setShared(nullptr);
        // The stored list is removed before the manager is reset, so a manager that reads it again
        // finds nothing.
        UserDefaultsManager::removeObjectForKey(IPExcudeNumberModelManager::kExcludedMembersKey.name);
        IPExcudeNumberModelManager::sharedManager().resetForTesting();
        AppConfiguration::resetToDefaults();
    }

    // Closes the alerts as their cancel button would, so their handlers let go of themselves.
    static void closeAlerts() {
        // A handler may raise a further alert, so one pass is not enough; the cap of ten rounds
        // ends a chain that would never stop.
        for (int i = 0; i < 10 && !platform::AlertView::visibleAlerts().empty(); ++i) {
            for (const auto& a : platform::AlertView::visibleAlerts()) a->dismissWithClickedButtonIndex(0, false);
            ASSERT_TRUE(platform::pumpUntilIdle());
        }
    }

    // Holds two outputs and one input: the fakes append to claims and shareKinds, while a test
    // sets bonusAnswer beforehand to choose how claims end.
    struct CallPathRecords {
        std::vector<int> claims;
        std::optional<int> bonusAnswer;
        std::vector<std::string> shareKinds;
    };
    static CallPathRecords& callPathRecords() {
        static CallPathRecords records;
        return records;
    }

    static ZVCallActionController& calls() { return *ZVCallActionController::controller(); }
    // The tests here leave personID at -1. Where a contact is needed,
    // CallBonusAndFirstCallToAFriend maps the number to a person instead.
    static std::shared_ptr<CallLogDataModel> record(const std::string& number, int32_t personID = -1) {
        auto r = std::make_shared<CallLogDataModel>();
        r->personID = personID;
        r->number = number;
        return r;
    }
    static void set(const char* key, bool value = true) { UserDefaultsManager::setBoolValueForKey(value, key); }
    // A user who answered the first-call offer long ago.
    static void offerAnswered() { set("VOIP_FIRST_CALL"); }
    // Brings on the region question. The roaming state that matters to the IP-rule sheet is set
    // separately, through SmartDailerSettingModel.
    static void abroad() { set("inter_roaming"); }

    // Lets the advertisement wait (0.2 s) and whatever follows run.
    void settle() {
        // The condition looks at the clock alone, so each settle() takes about half a second even
        // when nothing happens. The result of pumpUntil is ignored because its own limit is the
        // same length.
        const double end = platform::Clock::monotonic() + 0.5;
        platform::pumpUntil([&] { return platform::Clock::monotonic() >= end; }, platform::Duration(0.5));
        ASSERT_TRUE(platform::pumpUntilIdle());
    }

    template <class T>
    std::shared_ptr<T> shown() const {
        // Searches direct subviews of the root page only and returns the first match, or null. A
        // view nested deeper or a pushed page is not found.
        for (const auto& view : root->view()->subviews())
            if (auto t = std::dynamic_pointer_cast<T>(view)) return t;
        return nullptr;
    }
    static std::shared_ptr<platform::AlertView> alert() {
        auto alerts = platform::AlertView::visibleAlerts();
        return alerts.empty() ? nullptr : alerts.back();
    }
    static std::vector<std::string> links() {
        std::vector<std::string> out;
        // Refused links are listed as well, so this shows what was handed to the dialler, not what
        // it accepted.
        for (const auto& opened : platform::DialLinks::opened()) out.push_back(opened.url);
        return out;
    }
    static std::string pendingNumber() {
        auto pending = CallLog::pendingCallLog();
        // An empty string means a record without a number, "(none)" means no record at all.
        return pending ? pending->number.value_or("") : "(none)";
    }
    static std::shared_ptr<RuleModel> rule(const std::string& name, const std::string& number) {
        auto r = std::make_shared<RuleModel>();
        r->name = name;
        r->number = number;
        return r;
    }
    // The dial suggestions of every number, until the test ends or the next call.
    void suggest(std::vector<std::shared_ptr<RuleModel>> rules) {
        // The old override has to end before the new one begins; ending it afterwards could undo
        // the new one.
        suggestions_.reset();
        suggestions_.emplace([rules](const std::string&) { return rules; });
    }
    std::optional<ScopedCallSuggestions> suggestions_;
    // Bonus claims and share checks are recorded (callPathRecords); a claim succeeds with the
    // answer set, else fails; a share check fails at once.
    ScopedTaskBonusRunner bonusRunner_{
        [](int task, CalderFeatureExecutor::TaskBonusSuccess ok, CalderFeatureExecutor::TaskBonusFailure failed) {
            platform::runOnMain([task, ok, failed] {
                // Claims are recorded and answered from the main queue, and bonusAnswer is read at
                // that moment, not when the claim is made. Tests therefore settle before they look
                // at claims.
                callPathRecords().claims.push_back(task);
                const auto answer = callPathRecords().bonusAnswer;
                if (answer && ok) ok(*answer, TaskBonusResultInfo{});
                if (!answer && failed) failed(0, TaskBonusResultInfo{});
            });
        }};
    ScopedLumenShareSender shareSender_{
        [](platform::HttpRequest request, std::function<void(platform::HttpResponse)> done) {
            const auto body = platform::Json::parse(request.body);
            // A body that is not JSON is recorded as an empty kind, so the count of share checks
            // stays right.
            callPathRecords().shareKinds.push_back(body ? (*body)["call_type"].stringValue() : "");
            done(platform::HttpResponse{});
        }};

    // Members are destroyed in reverse order, so the window, controllers and delegate go before
    // the bonus and share fakes declared above them.
    std::shared_ptr<platform::Window> window;
    std::shared_ptr<platform::ViewController> root;
    std::shared_ptr<platform::NavigationController> navigation;
    std::shared_ptr<ZuviDialerAppDelegate> appDelegate;
    FakeFreeCallEngineClient engine_;      // free calls start nothing of the engine here
    FakeAccountPagesClient accountPages_;  // the login pages; no other account page
};
