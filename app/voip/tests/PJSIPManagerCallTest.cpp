#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "app/net/testing/FakeActivationClient.h"
#include "app/foundation/settings/testing/FakeFreeCallEngineClient.h"
#include "app/voip/testing/FakeFreeCallScreensClient.h"
#include "app/calllog/CallLog.h"
#include "app/calllog/CallLogDataModel.h"
#include "app/foundation/settings/AppSettingsModel.h"
#include "app/net/CalderFeatureExecutor.h"
#include "app/net/CalderSetting.h"
#include "app/net/Reachability.h"
#include "app/net/ScheduleInternetVisit.h"
#include "calder/Request.h"
#include "platform/foundation/Json.h"
#include "platform/net/HttpClient.h"
#include "platform/net/testserver/HttpTestServer.h"
#include "platform/net/testserver/TestCertificateAuthority.h"
#include "app/voip/CallStateChangeDelegate.h"
#include "app/voip/EdgeSelector.h"
#include "app/voip/FreeCallError.h"
#include "app/voip/PJSIPManager.h"
#include "app/voip/PJSIPManagerInternal.h"
#include "app/voip/tests/FreeCallTestSetup.h"
#include "platform/sip/testing/LoopbackRelay.h"
#include "app/web/LocalStorage.h"
#include "app/web/YellowDetailModel.h"
#include "app/web/WebPagesState.h"
#include "app/web/testing/FakeWebPagesClient.h"
#include "app/uikit/testing/FakeAppContext.h"
#include "app/voip/testing/ScopedEdgeSystemLog.h"
#include "platform/base/Mutex.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Pump.h"
#include "platform/foundation/SecretStore.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Value.h"
#include "platform/foundation/testing/TempDevice.h"
#include "platform/media/SoundDevice.h"
#include "platform/media/SystemSounds.h"
#include "platform/net/ReachabilitySource.h"
#include "platform/sip/MediaSession.h"
#include "platform/sip/SipCallAgent.h"
#include "platform/sip/SipQueue.h"
#include "platform/sip/testing/ProcessLauncher.h"
#include "platform/ui/AlertView.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Location.h"

using platform::SoundDevice;
using platform::Value;

namespace {

TEST(CallReasonTest, ReasonsMapToErrorsInTableOrder) {
    const int go = PJSIPManager::kGoOn, hang = PJSIPManager::kHangUp;
    struct Row {
        const char* reason;
        const char* code;
        double seconds;
        int outcome;
    } rows[] = {
        {"terminated", "487", 1, hang},
        {"canttouchturn", "500", 1, 1007},
        {"declined", "603", 10, 2003},
        {"declined", "603", 20, 4003},
        {"decline", "603", 1, 4002},
        {"busyhere", "486", 1, go},
        {"temporarilyunavailable", "480", 1, 9999},
        {"transportfailurexyz", "503", 1, 3003},
        {"xloopdetectedx", "482", 1, 2002},
        {"ringing", "180", 1, go},
        {"ok", "200", 1, go},
        {"proxyauthenticationrequired", "407", 1, go},
        {"", "500", 1, go},
        {"authenticationfailed", "403", 1, hang},
        {"blacklisted", "403", 1, 4009},
    };
    for (const auto& r : rows)
        EXPECT_EQ(PJSIPManager::errorForReason(r.reason, r.code, r.seconds), r.outcome) << r.reason << " " << r.code;
}

TEST(CallReasonTest, ResponsesAndCallersAreRead) {
    auto busy = PJSIPManager::parceSipMessage(
        "SIP/2.0 486 Busy Here\r\nCall-ID: abc123\r\nCSeq: 1 INVITE\r\nX-Call-Mode: back\r\nContent-Length: 0\r\n\r\n");
    EXPECT_EQ(busy["reason"], "busyhere");
    EXPECT_EQ(busy["code"], "486");
    EXPECT_EQ(busy["msgType"], "INVITE");
    EXPECT_EQ(busy["callMode"], "back");
    EXPECT_EQ(busy["callId"], "abc123");
    EXPECT_EQ(busy["balance"], "");
    auto unavailable = PJSIPManager::parceSipMessage("SIP/2.0 480 Temporarily Unavailable\r\nCSeq: 1 INVITE\r\n\r\n");
    EXPECT_EQ(PJSIPManager::errorForReason(unavailable["reason"], unavailable["code"], 1), 9999);

    EXPECT_EQ(PJSIPManager::callerNumberFrom("sip:8613800001234@edge.example.test"), "13800001234");
    EXPECT_EQ(PJSIPManager::callerNumberFrom("sip:+861380000123@edge"), "861380000123");
    EXPECT_EQ(PJSIPManager::callerNumberFrom("sip:anonymous@edge"), "");
}

// What the calling screen hears, in order.
struct Screen : CallStateChangeDelegate {
    platform::Mutex mutex;
    std::vector<std::string> heard GUARDED_BY(mutex);
    void note(const std::string& s) {
        platform::MutexLock lock(mutex);
        heard.push_back(s);
    }
    bool has(const std::string& s) {
        platform::MutexLock lock(mutex);
        return std::find(heard.begin(), heard.end(), s) != heard.end();
    }
    // For a failed wait's message.
    std::string describe() {
        platform::MutexLock lock(mutex);
        std::string all = "the screen heard:";
        for (const auto& h : heard) all += " [" + h + "]";
        return all;
    }
    void onSwitchingToC2P() override { note("c2p"); }
    void onRinging() override { note("ringing"); }
    void onConnected() override { note("connected"); }
    void onCallStateInfo(const std::optional<std::map<std::string, std::string>>&) override { note("info"); }
    void onDisconected() override { note("disconnected"); }
    void onCallErrorWithCode(int code) override { note("error " + std::to_string(code)); }
    void onCallModeSet(const std::string& mode) override { note("mode " + mode); }
    void notifyEdgeNotStable() override { note("unstable"); }
};

constexpr int kTurnPort = 34966;

// A free call end to end on one loopback host: the relay answers the edge probes and
// relays the voice; the far party is our own user agent listening where the edge's SIP
// service would. On the fake clock: the relay's work holds the pump, so simulated time
// moves on only once what was sent has arrived.
class PJSIPManagerCallTest : public TempDeviceTest {
    std::optional<ScopedEdgeSystemLog> edgeLog_;

protected:
    // Activations the server asks for are refused.
    FakeActivationClient activation_;

    explicit PJSIPManagerCallTest(std::string edge = platform::testing::processLoopbackHost(66))
        : kEdge(std::move(edge)) {}
    const std::string kEdge;

    void SetUp() override {
        TempDeviceTest::SetUp();
        platform::Clock::install(std::make_shared<platform::FakeClock>());
        // The service's login and one a deployment might store.
        relay_ = std::make_unique<platform::testing::LoopbackRelay>(
            kEdge, kTurnPort,
            std::vector<platform::testing::LoopbackRelay::Login>{{"test-ann", "idling"}, {"deploy-user", "deploy-pw"}});
        ASSERT_TRUE(relay_->ok());
        platform::ReachabilitySource::inject(platform::NetworkState::wifi());
        edgeLog_.emplace([](const std::string&) {});
        EdgeSelector::resetInstance();
        freecall_testing::setFreeCallUser();
        ASSERT_TRUE(platform::SecretStore::set("VOIP_ACCOUNT_SECRET", "s3cret-pw"));
        freecall_testing::setEdgeServer(kEdge, kTurnPort);
        phone_->setMicrophoneTone(1000, 0.5);
        PJSIPManager::setSoundDevice(phone_);
        screens_.ended = [this](int seconds) { hangups_.push_back(seconds); };
        startService();

        peerQueue_ = std::make_unique<platform::SipQueue>("test.peer");
        peerQueue_->async([this] {
            peer_ = std::make_unique<platform::SipCallAgent>(*peerQueue_);
            peerUp_ = peer_->start(kEdge, kSipPort);
        });
        ASSERT_TRUE(platform::pumpUntil([&] { return peerUp_.load(); }, platform::Duration(10)));

        ASSERT_TRUE(PJSIPManager::checkInit());  // its edge round chooses the relay
        ASSERT_TRUE(
            platform::pumpUntil([] { return PJSIPManager::isInit() && !PJSIPManager::configuredEdgeHost().empty(); },
                                platform::Duration(30)));
    }
    void TearDown() override {
        // Every hook and far-party handler writes to this fixture, never to a test body's
        // locals: a test stopped by a failed check returns with its call still up, and ending
        // that call here runs them once more (a hook taken just before it was let go
        // included).
        if (peerQueue_) {
            peerQueue_->async([this] {
                peerMedia_.reset();
                peer_.reset();
            });
            platform::pumpUntilIdle();
            peerQueue_.reset();
        }
        PJSIPManager::resetForTesting();
        EdgeSelector::resetInstance();
        platform::pumpUntilIdle();  // what was handed to the service
        platform::HttpClient::clearHostMap();
        platform::HttpClient::setTrustedCertificates("");
        AppSettingsModel::resetForTesting();
        relay_.reset();
        platform::Clock::install(std::make_shared<platform::RealClock>());
        TempDeviceTest::TearDown();
    }

    // The service a finished call's log, record and reward report go to; the record and
    // the report are answered with success.
    void startService() {
        CalderFeatureExecutor::getQueue();  // sets the library up
        for (const char* path : {"/voip/uploadVoipCallStat", "/voip/call_reward"})
            service_.onHandler("POST", path, [](const platform::testserver::ReceivedRequest&) {
                return platform::testserver::Reply(200, R"({"result_code":2000,"result":{}})");
            });
        ASSERT_TRUE(service_.start());
        platform::HttpClient::setTrustedCertificates(
            platform::testserver::TestCertificateAuthority::instance().caPem());
        platform::HttpClient::mapHost("localhost:443", "127.0.0.1:" + std::to_string(service_.port()));
        CalderSetting().set(calder::kCookieKey, "auth_token=1b4e28ba-2fa1-11d2-883f-0016d3cca427; path=/");
    }
    // A field of each request the service took at `path`, in order.
    std::vector<Value> served(const std::string& path, const char* field) const {
        std::vector<Value> values;
        for (const auto& request : service_.requests())
            if (request.path == path)
                if (auto json = platform::Json::parse(request.body)) values.push_back((*json)[field]);
        return values;
    }
    // The call's log as it was handed to the service. The loopback service refuses a body
    // that large (its library's limit for form data), so the log is kept in the stored
    // free-call log as after any refused upload.
    static std::string uploadedLog() {
        std::optional<std::string> log;
        (void)platform::pumpUntil(
            [&] {
                log = ScheduleInternetVisit::getStoredVoipLog();
                return log && !log->empty();
            },
            platform::Duration(30));
        return log.value_or("");
    }

    // Runs a step on the far party's queue and waits until it has run. Handlers go in this
    // way before a call is placed: the far party's loop serves a connection with data
    // waiting before the tasks queued meanwhile, so a handler only queued may come after
    // the phone's INVITE, which is then refused.
    [[nodiscard]] bool onPeer(std::function<void()> step) {
        const int wanted = ++peerStepsQueued_;
        peerQueue_->async([this, step = std::move(step)] {
            step();
            ++peerStepsRun_;
        });
        return platform::pumpUntil([&] { return peerStepsRun_ >= wanted; }, platform::Duration(10));
    }

    // Holds the phone's SIP queue until the returned gate goes (or opens), so that what the
    // test asks meanwhile is queued before a set-up already asked for has begun.
    struct QueueGate {
        std::mutex mutex;
        std::condition_variable opened;
        bool open = false;
        void release() {
            {
                std::lock_guard<std::mutex> lock(mutex);
                open = true;
            }
            opened.notify_all();
        }
    };
    struct HeldQueue {
        std::shared_ptr<QueueGate> gate = std::make_shared<QueueGate>();
        HeldQueue() {
            PJSIPManager::get_queue().async([gate = gate] {
                std::unique_lock<std::mutex> lock(gate->mutex);
                gate->opened.wait(lock, [&] { return gate->open; });
            });
        }
        ~HeldQueue() { gate->release(); }
    };

    // The far party's voice on its own relayed address.
    std::string peerMediaOffer(platform::MediaSession::Role role) {
        peerMedia_ = std::make_unique<platform::MediaSession>(peerDevice_, role, platform::FecParams{true, 7, 5});
        if (!peerMedia_->allocate({kEdge, uint16_t(kTurnPort), "test-ann", "idling"})) return "";
        return peerMedia_->localSdp();
    }
    void peerMediaStart(const std::string& remote) {
        peerMediaStarted_ = peerMedia_->start(remote);
        if (peerMediaStarted_) peerMedia_->startPacing(*peerQueue_);
    }
    // Two seconds of the far side played (a call that lasted), with its tone in them: a
    // fifth of a second of it among the last two seconds (the pump looks after every step
    // of the clock, so no such stretch goes unseen); a whole 200-ms window of the tone shows
    // the voice arrived and was decoded.
    static bool heardTone(SoundDevice& device) {
        constexpr size_t kLasted = 16000, kWindow = 1600, kStep = 400;
        auto rec = device.recording();
        if (rec.size() < kLasted) return false;
        for (size_t at = rec.size() - kLasted; at + kWindow <= rec.size(); at += kStep) {
            std::vector<int16_t> window(rec.begin() + long(at), rec.begin() + long(at + kWindow));
            if (SoundDevice::toneShare(window, 1000) > 0.8) return true;
        }
        return false;
    }

    int kSipPort = 5062;
    std::unique_ptr<platform::testing::LoopbackRelay> relay_;
    std::shared_ptr<SoundDevice> phone_ = std::make_shared<SoundDevice>();
    std::shared_ptr<SoundDevice> peerDevice_ = std::make_shared<SoundDevice>();
    std::unique_ptr<platform::SipQueue> peerQueue_;
    std::unique_ptr<platform::SipCallAgent> peer_;
    std::unique_ptr<platform::MediaSession> peerMedia_;
    std::vector<int> hangups_;
    std::atomic<bool> peerUp_{false};
    std::atomic<bool> peerMediaStarted_{false};
    int peerStepsQueued_ = 0;
    std::atomic<int> peerStepsRun_{0};
    std::atomic<int> peerByes_{0};
    std::atomic<int> peerInvites_{0};

    // What the far party and the phone's hooks saw, filled from their threads.
    platform::Mutex seenMutex_;
    std::string invite_ GUARDED_BY(seenMutex_);
    std::string offer_ GUARDED_BY(seenMutex_);
    std::string byeAnswer_ GUARDED_BY(seenMutex_);
    std::atomic<int> farStatus_{0};
    platform::testserver::HttpTestServer service_{
        platform::testserver::HttpTestServer::Options{true, platform::Duration(300)}};
    FakeFreeCallScreensClient screens_;
    FakeFreeCallEngineClient engine_;  // a refused account logs out
    FakeAppContext appContext_;        // pages find no navigation unless a test gives one
};

// A fresh device (no relay login stored by anyone) allocates its relay with the built-in
// login, and its voice reaches the far party.
TEST_F(PJSIPManagerCallTest, PlacesACallThroughTheEdgeAndTheFarPartyHearsIt) {
    EXPECT_FALSE(platform::SecretStore::get(PJSIPManager::kTurnPasswordSecret));
    EXPECT_FALSE(platform::UserDefaults::standard()->hasStoredValue(PJSIPManager::kTurnUserKey.name));
    ASSERT_TRUE(onPeer([this] {
        peer_->onIncomingCall = [this](const platform::SipCallAgent::Incoming& call) {
            {
                platform::MutexLock lock(seenMutex_);
                invite_ = call.message;
                offer_ = call.offer;
            }
            peer_->ring();
            std::string answer = peerMediaOffer(platform::MediaSession::Role::Controlled);
            peer_->answer(answer);
            peerMediaStart(call.offer);
        };
    }));
    platform::SystemSounds::clearRecord();
    AppSettingsModel::appSettings()->setVibrate_when_connected(true);
    AppSettingsModel::appSettings()->setVibrate_when_disconnected(true);
    auto screen = std::make_shared<Screen>();
    ASSERT_TRUE(PJSIPManager::call("13800001234", screen));
    ASSERT_TRUE(platform::pumpUntil([&] { return screen->has("connected"); }, platform::Duration(30)));
    EXPECT_TRUE(screen->has("ringing"));
    // Right after the screen heard of it, with the device let go meanwhile.
    ASSERT_TRUE(
        platform::pumpUntil([] { return platform::SystemSounds::vibrationCount() == 1; }, platform::Duration(10)));
    {
        platform::MutexLock lock(seenMutex_);
        EXPECT_EQ(invite_.rfind("INVITE sip:+8613800001234@reg19.example.test SIP/2.0", 0), 0u)
            << invite_.substr(0, 200);
        EXPECT_NE(invite_.find("X-Fennick-Client-Env: manufacturer=apple;"), std::string::npos);
        EXPECT_NE(invite_.find("Route: <sip:" + kEdge + ":5062;transport=tcp;lr>"), std::string::npos);
        auto offered = platform::sdpCandidates(offer_);
        ASSERT_EQ(offered.relay.size(), 1u) << offer_;
        EXPECT_EQ(offered.relay[0].first, kEdge);
        EXPECT_EQ(offered.others, 0);
        EXPECT_NE(offer_.find("a=fec-repair-flow: encoding-id=5; ss-fssi=n:7,k:5"), std::string::npos);
    }
    ASSERT_TRUE(platform::pumpUntil([&] { return heardTone(*peerDevice_); }, platform::Duration(30)))
        << peerDevice_->recording().size() << " samples played";
    // The phone's allocation, then the far party's, each with the service's login.
    EXPECT_EQ(relay_->allocatedUsers(), (std::vector<std::string>{"test-ann", "test-ann"}));
    EXPECT_TRUE(relay_->refusedUsers().empty());

    PJSIPManager::hangup();
    // Each look leaves a task on the far party's queue that may run after the test's body:
    // it writes to the fixture, never to the body's own variables.
    ASSERT_TRUE(platform::pumpUntil(
        [&] {
            peerQueue_->async([this] { peerByes_ = peer_->byesReceived(); });
            return peerByes_ == 1 && !hangups_.empty();
        },
        platform::Duration(30)));
    ASSERT_TRUE(platform::pumpUntilIdle());  // the call's log is handed on after the screen hears
    EXPECT_GE(hangups_[0], 0);
    EXPECT_EQ(platform::SystemSounds::vibrationCount(), 2);  // on connecting and at the end
    EXPECT_FALSE(PJSIPManager::callInProgress());
    const std::string log = uploadedLog();
    EXPECT_NE(log.find("\tVOIPENGINE\t--start iOS outgoing call--\n"), std::string::npos);
    EXPECT_NE(log.find("\tVOIPENGINE\t--end iOS call--\n"), std::string::npos);
}

// A login the device stores is the one its relay is asked with: the relay takes it and the
// call connects; a stored login the relay does not know fails the call with the set-up
// error, and no INVITE goes out.
TEST_F(PJSIPManagerCallTest, AStoredRelayLoginTakesThePlaceOfTheBuiltInOne) {
    ASSERT_TRUE(onPeer([this] {
        peer_->onIncomingCall = [this](const platform::SipCallAgent::Incoming& call) {
            ++peerInvites_;
            peer_->answer(peerMediaOffer(platform::MediaSession::Role::Controlled));
            peerMediaStart(call.offer);
        };
    }));
    auto callWithStoredLogin = [&](const std::string& password) {
        EXPECT_TRUE(PJSIPManager::setRelayLogin("deploy-user", password));
        // Read as the account is configured again (a new edge, a restart).
        PJSIPManager::get_queue().async([] { PJSIPManager::configAccount(); });
        EXPECT_TRUE(platform::pumpUntilIdle());
        auto screen = std::make_shared<Screen>();
        EXPECT_TRUE(PJSIPManager::call("13800001234", screen));
        return screen;
    };

    auto taken = callWithStoredLogin("deploy-pw");
    ASSERT_TRUE(platform::pumpUntil([&] { return taken->has("connected"); }, platform::Duration(30)))
        << taken->describe();
    EXPECT_EQ(relay_->allocatedUsers(), (std::vector<std::string>{"deploy-user", "test-ann"}));
    PJSIPManager::hangup();
    ASSERT_TRUE(platform::pumpUntil([&] { return !PJSIPManager::callInProgress() && hangups_.size() == 1; },
                                    platform::Duration(30)));

    auto refused = callWithStoredLogin("not-the-password");
    const std::string setUpError = "error " + std::to_string(FreeCallErrors::code(FreeCallError::InviteFailed));
    ASSERT_TRUE(platform::pumpUntil([&] { return refused->has(setUpError); }, platform::Duration(30)))
        << refused->describe();
    ASSERT_TRUE(platform::pumpUntil([&] { return !PJSIPManager::callInProgress() && hangups_.size() == 2; },
                                    platform::Duration(10)));
    EXPECT_EQ(relay_->refusedUsers(), std::vector<std::string>{"deploy-user"});
    EXPECT_EQ(peerInvites_, 1);
}

// The far side answers, talks and hangs up: our answer to its BYE reports the loss, and
// the call's record holds the call's course and its statistics.
TEST_F(PJSIPManagerCallTest, TheFarSidesByeIsAnsweredWithTheLossAndTheRecordIsHandedOn) {
    // The location helper found the phone in Beijing before the call.
    auto webPages = std::make_unique<FakeWebPagesClient>();
    webPages->city = [](const std::optional<std::string>& name) -> std::string {
        return name == "北京" ? "北京" : "全国";
    };
    platform::LocationManager::resetForTesting();
    platform::Geocoder::resetForTesting();
    platform::Geocoder::setPlacemarks({platform::Placemark{"长安街", "", {{"State", Value("北京市")}}}});
    {
        YellowDetailModel helper([](bool, const platform::Coordinate&) {});
        ASSERT_TRUE(helper.startLoaction());
        platform::LocationManager::injectFix({{39.9, 116.4}, platform::Clock::now()});
        ASSERT_TRUE(platform::pumpUntil([] { return LocalStorage::getItemWithKey("native_param_city").isString(); }));
    }
    webPages.reset();
    peerDevice_->setMicrophoneTone(1000, 0.5);
    ASSERT_TRUE(onPeer([this] {
        peer_->onIncomingCall = [this](const platform::SipCallAgent::Incoming& call) {
            {
                platform::MutexLock lock(seenMutex_);
                invite_ = call.message;
            }
            peer_->answer(peerMediaOffer(platform::MediaSession::Role::Controlled));
            peerMediaStart(call.offer);
        };
        peer_->onByeAnswered = [this](const platform::SipCallAgent::Response& r) {
            platform::MutexLock lock(seenMutex_);
            byeAnswer_ = r.message;
        };
    }));
    auto screen = std::make_shared<Screen>();
    ASSERT_TRUE(PJSIPManager::call("13800001234", screen));
    ASSERT_TRUE(platform::pumpUntil([&] { return heardTone(*phone_); }, platform::Duration(30)))
        << phone_->recording().size() << " samples played; " << screen->describe();
    peerQueue_->async([this] { peer_->hangUp(); });
    ASSERT_TRUE(platform::pumpUntil(
        [&] {
            platform::MutexLock lock(seenMutex_);
            return !byeAnswer_.empty();
        },
        platform::Duration(30)));
    std::string byeAnswer, invite;
    {
        platform::MutexLock lock(seenMutex_);
        byeAnswer = byeAnswer_;
        invite = invite_;
    }
    // The service takes the call's record and its reward report.
    ASSERT_TRUE(platform::pumpUntil(
        [&] {
            return !served("/voip/uploadVoipCallStat", "content").empty() &&
                   !served("/voip/call_reward", "call_id").empty();
        },
        platform::Duration(30)));
    const auto records = served("/voip/uploadVoipCallStat", "content");
    ASSERT_EQ(records.size(), 1u);
    const auto record = platform::Json::parse(records[0].stringValue());
    ASSERT_TRUE(record && record->isDictionary()) << records[0].stringValue();
    Value::Dictionary handed = record->dictionaryValue();
    const auto rewards = served("/voip/call_reward", "call_id");
    ASSERT_EQ(rewards.size(), 1u);
    const std::string rewarded = rewards[0].stringValue();
    EXPECT_NE(byeAnswer.find("X-Call-Quality: loss="), std::string::npos) << byeAnswer;

    auto text = [&](const char* key) { return handed.count(key) ? handed[key].stringValue() : std::string(); };
    auto number = [&](const char* key) { return handed.count(key) ? handed[key].integerValue() : -99; };
    size_t at = invite.find("Call-ID: ") + 9;
    std::string callId = invite.substr(at, invite.find("\r\n", at) - at);
    EXPECT_EQ(callId.rfind("8613800005678_8613800001234_", 0), 0u) << callId;
    EXPECT_EQ(text("callId"), callId);
    EXPECT_EQ(rewarded, callId);
    EXPECT_EQ(text("caller"), "8613800005678");
    EXPECT_EQ(text("callee"), "8613800001234");
    EXPECT_EQ(text("edge"), kEdge);
    EXPECT_EQ(text("statusFlow"), "CALLING|CONFIRMED|DISCONNCTD|");
    EXPECT_EQ(text("lastState"), "talking");
    EXPECT_EQ(text("platform"), "i");
    EXPECT_EQ(number("isAnswered"), 1);
    EXPECT_EQ(number("networkType"), -1);
    EXPECT_GT(number("rxTol"), 0);
    EXPECT_GT(number("txTol"), 0);
    EXPECT_GT(number("finishTime"), number("inviteStart"));
    EXPECT_EQ(text("city"), "北京");
    // The statistics lines carry what the jitter buffer measured (the log went before the record).
    const std::string log = uploadedLog();
    EXPECT_NE(log.find("RxTotal="), std::string::npos);
    EXPECT_EQ(log.find("JufSize=0;"), std::string::npos) << log;
    EXPECT_EQ(log.find("JbufDelay=0|0|0|0;"), std::string::npos);
}

// The far side sends a counted run of voice packets, some of them dropped on the way, and
// hangs up: our answer to its BYE carries the sequence buffer's loss in per mille, or the
// counts kept at a re-INVITE, or nothing when no voice came.
class PJSIPManagerLossHeaderTest : public PJSIPManagerCallTest {
protected:
    // Places the call; the far side answers and sends voice only once the test says so.
    void callAndConnect() {
        peerDevice_->setMicrophoneTone(1000, 0.5);  // speech: every packet is sent
        ASSERT_TRUE(onPeer([this] {
            peer_->onIncomingCall = [this](const platform::SipCallAgent::Incoming& call) {
                peer_->answer(peerMediaOffer(platform::MediaSession::Role::Controlled));
                peerMedia_->reportTicks = 1 << 30;
                peerMedia_->dropOutgoing = [this](std::string_view d) { return dropped(d); };
                peerMediaStart(call.offer);
                media_ = peerMedia_.get();
            };
            peer_->onByeAnswered = [this](const platform::SipCallAgent::Response& r) {
                platform::MutexLock lock(seenMutex_);
                byeAnswer_ = r.message;
            };
        }));
        auto screen = std::make_shared<Screen>();
        ASSERT_TRUE(PJSIPManager::call("13800001234", screen));
        ASSERT_TRUE(platform::pumpUntil(
            [&] {
                auto* media = media_.load();
                return media && media->stats().connected;
            },
            platform::Duration(30)))
            << farVoice() << "; " << screen->describe();
        // From here on the far side's steps are the test's: a run of packets at a time.
        stepDone_ = false;
        peerQueue_->async([this] {
            peerMedia_->stop();
            counting_ = true;
            stepDone_ = true;
        });
        ASSERT_TRUE(platform::pumpUntil([&] { return stepDone_.load(); }, platform::Duration(10)));
    }

    // Voice before counting starts and every repair packet are dropped; then the listed
    // packets (1-based) and everything past the limit.
    bool dropped(std::string_view d) {
        if (d.size() < 12 || (uint8_t(d[0]) & 0xc0) != 0x80) return false;
        int pt = uint8_t(d[1]) & 0x7f;
        if (pt == platform::FecEncoder::kPayloadType) return true;
        if (pt != 18) return false;
        if (!counting_) return true;
        int v = ++voice_;
        bool lost = v > limit_ || std::find(drops_.begin(), drops_.end(), v) != drops_.end();
        if (!lost) ++delivered_;
        return lost;
    }

    // Sends `packets` more voice packets in runs, each run waited for at the phone.
    void send(int packets) {
        for (int done = 0; done < packets;) {
            int run = std::min(50, packets - done);
            stepDone_ = false;
            peerQueue_->async([this, run] {
                for (int i = 0; i < run; ++i) peerMedia_->tick();
                stepDone_ = true;
            });
            ASSERT_TRUE(platform::pumpUntil([&] { return stepDone_.load(); }, platform::Duration(10)));
            done += run;
            ASSERT_TRUE(platform::pumpUntil(
                [&] {
                    phoneReceived_ = -1;
                    PJSIPManager::get_queue().async([this] { phoneReceived_ = PJSIPManager::get_rev_pkt_num(false); });
                    platform::pumpUntil([&] { return phoneReceived_ >= 0; }, platform::Duration(5));
                    return phoneReceived_ >= delivered_;
                },
                platform::Duration(30)))
                << "delivered " << delivered_;
        }
    }

    std::string hangUpAndReadAnswer() {
        peerQueue_->async([this] { peer_->hangUp(); });
        EXPECT_TRUE(platform::pumpUntil(
            [&] {
                platform::MutexLock lock(seenMutex_);
                return !byeAnswer_.empty();
            },
            platform::Duration(30)));
        EXPECT_TRUE(platform::pumpUntil([&] { return !hangups_.empty(); }, platform::Duration(30)));
        EXPECT_TRUE(platform::pumpUntilIdle());  // the call's log is handed on after the screen hears
        platform::MutexLock lock(seenMutex_);
        return byeAnswer_;
    }

    // For a failed wait's message: how far the far party's voice got.
    std::string farVoice() {
        auto* media = media_.load();
        if (!media) return "the far party took no call";
        auto st = media->stats();
        return "far voice: started " + std::to_string(peerMediaStarted_.load()) + ", connected " +
               std::to_string(st.connected) + ", checks failed " + std::to_string(st.failed) + ", sent " +
               std::to_string(st.sent) + ", received " + std::to_string(st.received);
    }

    // A step handed to another queue has run; the phone's count of voice packets received.
    std::atomic<bool> stepDone_{false};
    std::atomic<int> phoneReceived_{-1};
    // Far side's queue only, but read by the test between runs.
    std::atomic<platform::MediaSession*> media_{nullptr};
    std::atomic<bool> counting_{false};
    std::atomic<int> voice_{0}, delivered_{0}, limit_{927};
    std::vector<int> drops_;
};

// 27 of 927 packets dropped: 900 received, 27 lost, 27 * 1000 / 900 = 30.
std::vector<int> twentySevenDrops() {
    std::vector<int> v;
    for (int i = 0; i < 27; ++i) v.push_back(20 + 30 * i);
    return v;
}

TEST_F(PJSIPManagerLossHeaderTest, TheByeAnswerCarriesTheLossInPerMille) {
    drops_ = twentySevenDrops();
    ASSERT_NO_FATAL_FAILURE(callAndConnect());
    ASSERT_NO_FATAL_FAILURE(send(927));
    std::string answer = hangUpAndReadAnswer();
    EXPECT_NE(answer.find("X-Call-Quality: loss=30\r\n"), std::string::npos) << answer;
    const std::string log = uploadedLog();
    EXPECT_NE(log.find("stat: total 900, total lost: 27, init late: 0, duplicate:0,lost detal: 27|0|0|0|0|0|0"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("jbuf_loss_distribution="), std::string::npos);
}

TEST_F(PJSIPManagerLossHeaderTest, AfterAReinviteTheCountsKeptThenAreReported) {
    drops_ = twentySevenDrops();
    ASSERT_NO_FATAL_FAILURE(callAndConnect());
    ASSERT_NO_FATAL_FAILURE(send(927));
    peerQueue_->async(
        [this] { peer_->reinvite(peerMedia_->localSdp(), [this](int st, const std::string&) { farStatus_ = st; }); });
    ASSERT_TRUE(platform::pumpUntil([&] { return farStatus_ != 0; }, platform::Duration(30)));
    EXPECT_EQ(200, farStatus_.load());
    EXPECT_TRUE(PJSIPManager::callInProgress());
    // Half of the next hundred are lost; the answer still reports the re-INVITE's counts.
    for (int v = 940; v <= 1027; v += 2) drops_.push_back(v);
    limit_ = 1027;
    ASSERT_NO_FATAL_FAILURE(send(100));
    std::string answer = hangUpAndReadAnswer();
    EXPECT_NE(answer.find("X-Call-Quality: loss=30\r\n"), std::string::npos) << answer;
}

TEST_F(PJSIPManagerLossHeaderTest, NothingReceivedGivesNoHeader) {
    limit_ = 0;
    ASSERT_NO_FATAL_FAILURE(callAndConnect());
    ASSERT_NO_FATAL_FAILURE(send(20));
    std::string answer = hangUpAndReadAnswer();
    EXPECT_EQ(answer.find("X-Call-Quality"), std::string::npos) << answer;
}

// No voice for a whole watchdog period ends an answered call with 1004.
TEST_F(PJSIPManagerCallTest, WatchdogEndsACallWhoseVoiceStopped) {
    peerDevice_->setMicrophoneTone(1000, 0.5);
    ASSERT_TRUE(onPeer([this] {
        peer_->onIncomingCall = [this](const platform::SipCallAgent::Incoming& call) {
            peer_->answer(peerMediaOffer(platform::MediaSession::Role::Controlled));
            peerMediaStart(call.offer);
        };
    }));
    auto screen = std::make_shared<Screen>();
    ASSERT_TRUE(PJSIPManager::call("13800001234", screen));
    ASSERT_TRUE(platform::pumpUntil([&] { return heardTone(*phone_); }, platform::Duration(30)))
        << phone_->recording().size() << " samples played; " << screen->describe();
    PJSIPManager::checkCallState();  // packets have come: nothing happens
    ASSERT_TRUE(platform::pumpUntilIdle());
    EXPECT_TRUE(PJSIPManager::callInProgress());
    peerQueue_->async([this] { peerMedia_->stop(); });
    ASSERT_TRUE(platform::pumpUntil(
        [&] {
            PJSIPManager::checkCallState();
            return screen->has("error 1004");
        },
        platform::Duration(30)));
    ASSERT_TRUE(platform::pumpUntil([] { return !PJSIPManager::callInProgress(); }, platform::Duration(10)));
}

// The service no longer knows the account: the call ends without an error code, the user
// is asked to log in again and is logged out.
TEST_F(PJSIPManagerCallTest, AuthenticationFailureAsksToLogInAgain) {
    ASSERT_TRUE(onPeer([this] {
        peer_->onIncomingCall = [this](const platform::SipCallAgent::Incoming&) {
            peer_->reject(403, "Authentication Failed");
        };
    }));
    auto screen = std::make_shared<Screen>();
    ASSERT_TRUE(PJSIPManager::call("13800001234", screen));
    auto prompted = [] {
        for (const auto& alert : platform::AlertView::visibleAlerts())
            if (alert->message() == platform::L("voip_need_register_again")) return true;
        return false;
    };
    ASSERT_TRUE(platform::pumpUntil(prompted, platform::Duration(30)));
    EXPECT_FALSE(platform::UserDefaults::standard()->objectForKey("ZUVI_USER_HAS_LOGIN").boolValue());
    EXPECT_FALSE(PJSIPManager::callInProgress());
    EXPECT_TRUE(PJSIPManager::takeRecordedErrors().empty());
    EXPECT_FALSE(screen->has("error 9999"));
    for (const auto& alert : platform::AlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
    platform::pumpUntilIdle();
}

TEST_F(PJSIPManagerCallTest, HangingUpBeforeTheSetUpRunsCancelsTheCall) {
    std::atomic<int>& invites = peerInvites_;  // the far party's handler outlives the body
    ASSERT_TRUE(onPeer(
        [this] { peer_->onIncomingCall = [this](const platform::SipCallAgent::Incoming&) { ++peerInvites_; }; }));
    auto screen = std::make_shared<Screen>();
    {
        HeldQueue held;
        ASSERT_TRUE(PJSIPManager::call("13800001234", screen));
        PJSIPManager::hangup();
    }
    ASSERT_TRUE(platform::pumpUntilIdle());
    EXPECT_EQ(invites, 0);
    EXPECT_FALSE(PJSIPManager::callInProgress());
    EXPECT_TRUE(hangups_.empty());
    // The next call goes ahead.
    ASSERT_TRUE(PJSIPManager::call("13800001234", screen));
    ASSERT_TRUE(platform::pumpUntil([&] { return invites == 1; }, platform::Duration(30)));
}

// A calling screen hangs up by its own request: an earlier request's hang-up (a screen
// released late) leaves the later call up.
TEST_F(PJSIPManagerCallTest, AnEarlierRequestsHangUpLeavesTheLaterCallUp) {
    ASSERT_TRUE(onPeer([this] {
        peer_->onIncomingCall = [this](const platform::SipCallAgent::Incoming& call) {
            ++peerInvites_;
            peer_->ring();
            peer_->answer(peerMediaOffer(platform::MediaSession::Role::Controlled));
            peerMediaStart(call.offer);
        };
    }));
    auto screen = std::make_shared<Screen>();
    uint64_t first = 0, second = 0;
    {
        HeldQueue held;
        ASSERT_TRUE(PJSIPManager::call("13800001234", screen));
        first = PJSIPManager::lastCallRequest();
        PJSIPManager::hangupRequest(first);  // before its set-up: it never starts
        ASSERT_TRUE(PJSIPManager::call("13800001234", screen));
        second = PJSIPManager::lastCallRequest();
    }
    EXPECT_NE(first, second);
    ASSERT_TRUE(platform::pumpUntil([&] { return screen->has("connected"); }, platform::Duration(30)));
    EXPECT_EQ(peerInvites_, 1);

    PJSIPManager::hangupRequest(first);
    ASSERT_TRUE(platform::pumpUntilIdle());
    EXPECT_TRUE(PJSIPManager::callInProgress());
    EXPECT_TRUE(hangups_.empty());

    PJSIPManager::hangupRequest(second);
    ASSERT_TRUE(platform::pumpUntil(
        [&] {
            peerQueue_->async([this] { peerByes_ = peer_->byesReceived(); });
            return peerByes_ == 1 && !hangups_.empty();
        },
        platform::Duration(30)));
    EXPECT_FALSE(PJSIPManager::callInProgress());
}

TEST_F(PJSIPManagerCallTest, ARefusalEndsTheCallWithItsErrorCode) {
    ASSERT_TRUE(onPeer(
        [this] { peer_->onIncomingCall = [this](const platform::SipCallAgent::Incoming&) { peer_->reject(503); }; }));
    platform::SystemSounds::clearRecord();
    // The user wants a vibration on connecting only.
    AppSettingsModel::appSettings()->setVibrate_when_connected(true);
    AppSettingsModel::appSettings()->setVibrate_when_disconnected(false);
    auto screen = std::make_shared<Screen>();
    ASSERT_TRUE(PJSIPManager::call("13800001234", screen));
    ASSERT_TRUE(platform::pumpUntil([&] { return !hangups_.empty(); }, platform::Duration(30)));
    EXPECT_TRUE(screen->has("error 4004"));  // 503 Service Unavailable
    EXPECT_EQ(PJSIPManager::takeRecordedErrors(), std::vector<int>{4004});
    EXPECT_EQ(hangups_[0], -1);
    // Never connected, and the user wanted no vibration at the end.
    EXPECT_EQ(platform::SystemSounds::vibrationCount(), 0);
}

// Only the edge may ring the phone: calls come from the address the account registered
// through, so here the edge is the address the far party's connections come from.
class PJSIPManagerIncomingCallTest : public PJSIPManagerCallTest {
protected:
    PJSIPManagerIncomingCallTest() : PJSIPManagerCallTest("127.0.0.1") {}
    std::atomic<int> phonePort_{0};
    // The digits of the pending call record's number that a ringing call added, "" before.
    static std::string ringing() {
        auto pending = CallLog::pendingCallLog();
        std::string digits;
        for (char c : pending ? pending->number.value_or("") : std::string())
            if (c >= '0' && c <= '9') digits += c;
        return digits;
    }
};

TEST_F(PJSIPManagerIncomingCallTest, AnswersAnIncomingCallAndHearsTheCaller) {
    PJSIPManager::get_queue().async([this] { phonePort_ = PJSIPManagerInternal::callAgent()->localPort(); });
    ASSERT_TRUE(platform::pumpUntil([&] { return phonePort_ > 0; }, platform::Duration(10)));
    CallLog::clearPendingCallLog();
    peerDevice_->setMicrophoneTone(1000, 0.5);
    phone_->setMicrophoneTone(0, 0);

    peerQueue_->async([this] {
        peer_->invite("sip:+8613800005678@127.0.0.1:" + std::to_string(phonePort_.load()) + ";transport=tcp",
                      "sip:8613900001111@" + kEdge, peerMediaOffer(platform::MediaSession::Role::Controlling),
                      [this](int s, const std::string& answer) {
                          if (s == 200) peerMediaStart(answer);
                          farStatus_ = s;
                      });
    });
    ASSERT_TRUE(platform::pumpUntil([&] { return !ringing().empty(); }, platform::Duration(30))) << farStatus_;
    EXPECT_EQ(ringing(), "13900001111");
    EXPECT_EQ(CallLog::pendingCallLog()->callType, CallLogDataModel::kIncoming);
    EXPECT_EQ(PJSIPManager::inComingCallNumber(), "13900001111");
    ASSERT_TRUE(PJSIPManager::acceptIncomingCall());
    ASSERT_TRUE(platform::pumpUntil([&] { return farStatus_ != 0; }, platform::Duration(30)));
    ASSERT_EQ(farStatus_, 200);
    ASSERT_TRUE(platform::pumpUntil([&] { return heardTone(*phone_); }, platform::Duration(30)))
        << phone_->recording().size() << " samples played";

    // The caller hangs up.
    peerQueue_->async([this] { peer_->hangUp(); });
    ASSERT_TRUE(platform::pumpUntil([&] { return !hangups_.empty(); }, platform::Duration(30)));
    EXPECT_FALSE(PJSIPManager::callInProgress());
    EXPECT_EQ(PJSIPManager::inComingCallNumber(), "");
}

}  // namespace
