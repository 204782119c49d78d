// The share-bonus check against a loopback HTTPS share service: the after-call body, the
// next-check time, the guard against slow answers, kept offers and their references, and
// what the offer's buttons do.
#include "BonusFixture.h"
#include "app/rewards/ui/bonus/LumenShare.h"
#include "app/rewards/ui/bonus/PreShareView.h"
#include "app/account/ui/share/VoipShareAllView.h"
#include "app/foundation/AppConfiguration.h"
#include "app/net/CalderSetting.h"
#include "app/web/LocalStorage.h"
#include "calder/Request.h"
#include "platform/foundation/Json.h"
#include "platform/net/HttpClient.h"
#include "platform/net/testserver/HttpTestServer.h"
#include "platform/net/testserver/TestCertificateAuthority.h"
#include "platform/ui/Button.h"

namespace {

using platform::testserver::HttpTestServer;
using platform::testserver::Reply;
using UDM = UserDefaultsManager;

// Each test gets its own HTTPS server, while the manager, the configuration and the trusted
// certificates are shared by the whole process. That is why both SetUp and TearDown reset the
// manager and the configuration: a kept check or a changed address would otherwise leak into the
// next test.
class LumenShareTest : public BonusTest {
protected:
    void SetUp() override {
        BonusTest::SetUp();
        // The client has to trust the test authority before the first request, or the TLS
        // handshake with the local server would fail.
        platform::HttpClient::setTrustedCertificates(
            platform::testserver::TestCertificateAuthority::instance().caPem());
        LumenShareMgr::instance().resetForTesting();
        AppConfiguration::resetToDefaults();
        ASSERT_TRUE(server.start());
        // This comes after resetToDefaults, which would put the default address back, and after
        // start(), so that the server is already listening at the address it reports.
        AppConfiguration::setShareServiceBase(server.baseUrl());
    }
    void TearDown() override {
        // The order matters: once the server is stopped and the main queue drained, no answer is
        // left to call into the manager while it is being reset.
        server.stop();
        ASSERT_TRUE(platform::pumpUntilIdle());
        LumenShareMgr::instance().resetForTesting();
        AppConfiguration::resetToDefaults();
        platform::HttpClient::setTrustedCertificates("");
        BonusTest::TearDown();
    }
    LumenShareMgr& mgr() { return LumenShareMgr::instance(); }
    // The status is 200 here whatever the JSON says; failures of the service are expressed by
    // result_code. A later call replaces the earlier reply, so tests switch answers between
    // checks.
    void answer(const std::string& json) { server.on("POST", "/share/query", Reply(200, json)); }
    // Runs a page-started check and waits for its outcome.
    std::optional<bool> pageCheck(const std::string& body, bool notifyAuto, uint64_t* reference = nullptr) {
        std::optional<bool> outcome;
        auto share = mgr().newLumenShare();
        if (reference) *reference = share->reference();
        // The block writes to a local by reference, so this helper must not return before the
        // outcome arrives; the pump below waits for it.
        share->setNetOperResultBlock([&](bool ok) { outcome = ok; });
        share->checkShare(body, notifyAuto);
        // Dropping the local pointer leaves the manager as the owner, so the answer arrives only
        // if the manager keeps a running check alive.
        share.reset();
        EXPECT_TRUE(platform::pumpUntil([&] { return outcome.has_value(); }));
        return outcome;
    }
    // Runs an after-call check and waits until it has left the manager.
    void afterCall(bool voip) {
        // The wait is for an empty manager, not for this one check. An offer kept from an earlier
        // positive answer would hold count() above zero and make the wait fail, so call this only
        // when nothing else stays kept.
        mgr().newLumenShare()->checkShareWithIsVoipCall(voip);
        EXPECT_TRUE(platform::pumpUntil([&] { return mgr().count() == 0; }));
    }
    // With no request yet, or a body that is not JSON, the result is a null value rather than a
    // failure, so tests that depend on the shape check isDictionary() first.
    platform::Value lastBody() {
        auto requests = server.requests();
        return requests.empty() ? platform::Value()
                                : platform::Json::parse(requests.back().body).value_or(platform::Value());
    }
    // Offers are looked up in the view of the top page, not in the window where the fixture finds
    // toasts and check-box alerts. The result is null when no offer is showing.
    std::shared_ptr<PreShareView> offerOnTop() const {
        for (const auto& v : nav_->topViewController()->view()->subviews())
            if (auto offer = std::dynamic_pointer_cast<PreShareView>(v)) return offer;
        return nullptr;
    }
    size_t shareSheets() const {
        size_t n = 0;
        for (const auto& v : nav_->topViewController()->view()->subviews())
            n += std::dynamic_pointer_cast<VoipShareAllView>(v) != nullptr;
        return n;
    }

    HttpTestServer server{{.https = true}};
};

TEST_F(LumenShareTest, AfterCallRequest) {
    // The token is what stands between "auth_token=" and the semicolon. Its characters +, / and &
    // have a meaning in a query, so they must arrive as %2B, %2F and %26; a bare & would end the
    // parameter after "c".
    CalderSetting().set(calder::kCookieKey, "auth_token=a+b/c&d;");
    // The stored pair is latitude first, then longitude; the body checks below would catch a swap.
    LocalStorage::setItemForKey("native_param_location", platform::Value("[31.25,121.5]"));
    LocalStorage::setItemForKey("native_param_city", platform::Value("上海"));
    LocalStorage::setItemForKey("native_param_addr", platform::Value("南京西路1号"));
    // This reply keeps the loop going: a refusal is not kept, so the manager empties, and without
    // next_update_time the following after-call checks are not held back.
    answer(R"({"result_code":4000})");
    struct Case {
        double age;
        // The stored city counts as fresh for three days, 3 * 86400 = 259200 seconds, with the
        // limit itself included; one second more and both city and address are sent empty.
        bool fresh;
    } cases[] = {{0, true}, {259200, true}, {259201, false}};
    for (const auto& c : cases) {
        // The cache time is a string of milliseconds. For an age of 259200 it is (1700000000 -
        // 259200) * 1000 = 1699740800000.
        LocalStorage::setItemForKey("native_param_city_cache_time",
                                    platform::Value(std::to_string(static_cast<int64_t>(kNow - c.age) * 1000)));
        // The first case doubles as the free-call case, so both values of call_type are covered by
        // one loop.
        afterCall(c.age == 0);
        const auto request = server.requests().back();
        EXPECT_EQ("/share/query?_token=a%2Bb%2Fc%26d", request.target);
        EXPECT_EQ("application/json", request.header("Content-Type"));
        EXPECT_EQ(std::to_string(request.body.size()), request.header("Content-Length"));
        const platform::Value body = lastBody();
        ASSERT_TRUE(body.isDictionary()) << request.body;
        EXPECT_EQ(6u, body.size());
        EXPECT_DOUBLE_EQ(121.5, body["longitude"].doubleValue());
        EXPECT_DOUBLE_EQ(31.25, body["latitude"].doubleValue());
        EXPECT_EQ(c.fresh ? "上海" : "", body["city"].stringValue()) << c.age;
        EXPECT_EQ(c.fresh ? "南京西路1号" : "", body["address"].stringValue());
        EXPECT_EQ("CALL", body["scene_limit"].stringValue());
        EXPECT_EQ(c.age == 0 ? "voip" : "normal", body["call_type"].stringValue());
    }
    // No stored location: both zero; no cache time: the city is stale.
    LocalStorage::removeKey("native_param_location");
    LocalStorage::removeKey("native_param_city_cache_time");
    afterCall(false);
    EXPECT_EQ(0, lastBody()["longitude"].doubleValue());
    EXPECT_EQ(0, lastBody()["latitude"].doubleValue());
    EXPECT_EQ("", lastBody()["city"].stringValue());
}

// The time is taken from a refusal (4000) as well as from a success, so the service can slow the
// after-call checks down without offering anything.
TEST_F(LumenShareTest, NextCheckTimeIsStoredWhateverTheCode) {
    answer(R"({"result_code":4000,"result":{"next_update_time":1700003600}})");
    afterCall(false);
    EXPECT_DOUBLE_EQ(1700003600, UDM::doubleValueForKey("SHARE_CHECK_NEXT_UPDATE_TIME"));

    // Not due: no after-call request, and the check ends.
    afterCall(true);
    // The clock still reads 1700000000, 3600 seconds before the stored time, so the count stays at
    // the one request already made.
    EXPECT_EQ(1u, server.requestCount());
    // A page-started check still goes out; 0, negative or no time leaves the stored one.
    for (const char* reply : {R"({"result_code":2000,"result":{"next_update_time":0}})",
                              R"({"result_code":4000,"result":{"next_update_time":-5}})", R"({"result_code":4000})"}) {
        answer(reply);
        pageCheck("{}", false);
    }
    // One after-call request plus three page-started ones; the check that was not due added none.
    EXPECT_EQ(4u, server.requestCount());
    EXPECT_DOUBLE_EQ(1700003600, UDM::doubleValueForKey("SHARE_CHECK_NEXT_UPDATE_TIME"));

    // The clock moves to 1700003601, one second past the stored time. The jump also has to outlast
    // any offer kept from the 2000 reply, because afterCall waits for an empty manager.
    clock->advance(platform::Duration(3601));
    afterCall(false);
    EXPECT_EQ(5u, server.requestCount());
}

// Only result_code 2000 is a success. Another code, JSON that is not a dictionary, a missing code
// and an HTTP error all report false, so a page hears of each of them.
TEST_F(LumenShareTest, OutcomesOfAnswers) {
    struct Case {
        Reply reply;
        std::optional<bool> outcome;  // none: not told
    } cases[] = {
        {Reply(200, R"({"result_code":2000,"result":{"share_url":"https://x"}})"), true},
        {Reply(200, R"({"result_code":4001})"), false},
        {Reply(200, R"([1,2])"), false},
        {Reply(200, R"({"result":{}})"), false},
        {Reply(500, "oops"), false},
    };
    for (auto& c : cases) {
        server.on("POST", "/share/query", c.reply);
        EXPECT_EQ(c.outcome, pageCheck("{}", false)) << c.reply.body;
    }
    EXPECT_EQ(1u, mgr().count());  // only the positive answer is kept

    // An answer without bytes ends the check without telling anybody.
    server.on("POST", "/share/query", Reply(200, ""));
    bool told = false;
    auto share = mgr().newLumenShare();
    share->setNetOperResultBlock([&](bool) { told = true; });
    share->checkShare("{}", false);
    share.reset();
    // The positive check from the loop is still kept, so the count goes from two back to one when
    // this one ends. That drop is the only sign of the end, as the block is not called.
    ASSERT_TRUE(platform::pumpUntil([&] { return mgr().count() == 1; }));
    EXPECT_FALSE(told);

    // Only https reaches the service (the token goes with it).
    AppConfiguration::setShareServiceBase("http://127.0.0.1:" + std::to_string(server.port()));
    EXPECT_EQ(false, pageCheck("{}", false));
    // Five cases and the empty answer make six; the check with the http address fails without
    // adding a request.
    EXPECT_EQ(6u, server.requestCount());
}

TEST_F(LumenShareTest, ALateAnswerIsAFailure) {
    Reply slow(200, R"({"result_code":2000,"result":{}})");
    slow.delay = platform::Duration(30);
    server.on("POST", "/share/query", slow);
    std::optional<bool> outcome;
    auto share = mgr().newLumenShare();
    share->setNetOperResultBlock([&](bool ok) { outcome = ok; });
    // notifyAuto is on so that the late positive answer, if it were still handled, would put an
    // offer on screen; the last expectation relies on this.
    share->checkShare("{}", true);
    // The clock may move only once the request has reached the server; otherwise the test would
    // not cover an answer that is under way.
    ASSERT_TRUE(server.waitForRequests(1));
    EXPECT_FALSE(outcome.has_value());
    // The server holds its answer; six seconds on, the guard gives up.
    clock->advance(platform::Duration(LumenShare::kGuardSeconds));
    ASSERT_TRUE(platform::pumpUntil([&] { return outcome.has_value(); }));
    EXPECT_EQ(false, outcome);
    // The test still holds its own pointer, so the state of the check can be read after the
    // manager has let go of it.
    EXPECT_FALSE(share->isSending());
    EXPECT_EQ(0u, mgr().count());
    // The answer that comes after all is never seen.
    server.stop();
    share.reset();
    ASSERT_TRUE(platform::pumpUntilIdle());
    EXPECT_EQ(false, outcome);
    EXPECT_EQ(nullptr, offerOnTop());
}

TEST_F(LumenShareTest, KeptOffersAndTheirReferences) {
    answer(R"({"result_code":2000,"result":{"share_bonus_quantity":10,"share_bonus_content":"分享再得%s分钟",
               "share_url":"https://www.zuvi.cn/s","share_title":"T","share_message":"M"}})");
    uint64_t first = 0, second = 0;
    ASSERT_EQ(true, pageCheck("{\"a\":1}", false, &first));
    EXPECT_EQ("{\"a\":1}", server.requests().back().body);  // a page's body goes unchanged
    EXPECT_EQ(nullptr, offerOnTop());                       // not shown by itself
    ASSERT_TRUE(mgr().shareForRef(first));
    // The service sends the quantity as a number; reading it with stringValue() gives the text
    // "10".
    EXPECT_EQ("10", platform::Value(*mgr().shareForRef(first)->responseBody())["share_bonus_quantity"].stringValue());

    // Unknown references and 0 do nothing; the kept one shows its offer once.
    mgr().shareWithRef(first + 100);
    mgr().shareWithRef(0);
    EXPECT_EQ(nullptr, offerOnTop());
    mgr().shareWithRef(first);
    auto offer = offerOnTop();
    ASSERT_TRUE(offer);
    EXPECT_EQ("发红包", offer->shareButton()->titleForState(platform::ControlState::Normal).value_or(""));
    // Sharing takes the offer down, opens the share sheet and removes the check from the manager,
    // so the same reference finds nothing when it is used again below.
    offer->onShareClicked();
    EXPECT_EQ(nullptr, offerOnTop());
    EXPECT_EQ(1u, shareSheets());
    EXPECT_EQ(0u, mgr().count());
    mgr().shareWithRef(first);
    EXPECT_EQ(nullptr, offerOnTop());

    // References are never reused, even after the check is gone.
    ASSERT_EQ(true, pageCheck("{}", false, &second));
    EXPECT_GT(second, first);

    // Closing the offer shares nothing.
    mgr().shareWithRef(second);
    ASSERT_TRUE(offerOnTop());
    offerOnTop()->onCloseClicked();
    // The one sheet is the one opened by the first offer, which is still on the page; closing the
    // second offer must not add another.
    EXPECT_EQ(1u, shareSheets());
    EXPECT_EQ(0u, mgr().count());
}

TEST_F(LumenShareTest, AnUnshownOfferExpires) {
    // The lifetime is set to 600 seconds. The check is still there at 599 and gone at 601, and its
    // reference then shows nothing.
    AppConfiguration::setKeptShareOfferSeconds(600);
    answer(R"({"result_code":2000,"result":{"share_url":""}})");
    uint64_t reference = 0;
    ASSERT_EQ(true, pageCheck("{}", false, &reference));
    clock->advance(platform::Duration(599));
    ASSERT_TRUE(platform::pumpUntilIdle());
    EXPECT_EQ(1u, mgr().count());
    clock->advance(platform::Duration(2));
    ASSERT_TRUE(platform::pumpUntil([&] { return mgr().count() == 0; }));
    mgr().shareWithRef(reference);
    EXPECT_EQ(nullptr, offerOnTop());

    // A shown offer stays until the user answers; without a link sharing opens nothing.
    ASSERT_EQ(true, pageCheck("{}", true));
    ASSERT_TRUE(offerOnTop());
    // 700 seconds is past the 600-second lifetime, so the offer's survival shows that expiry no
    // longer applies once it is on screen.
    clock->advance(platform::Duration(700));
    ASSERT_TRUE(platform::pumpUntilIdle());
    ASSERT_TRUE(offerOnTop());
    EXPECT_EQ(1u, mgr().count());
    offerOnTop()->onShareClicked();
    EXPECT_EQ(0u, shareSheets());
    EXPECT_EQ(0u, mgr().count());

    // A positive answer without a result shows nothing and ends.
    answer(R"({"result_code":2000})");
    EXPECT_EQ(true, pageCheck("{}", true));
    EXPECT_EQ(nullptr, offerOnTop());
    // With no offer to show there is nothing for the user to answer, so the check must leave the
    // manager by itself.
    EXPECT_EQ(0u, mgr().count());
}

}  // namespace
