#include "WebTestSupport.h"

#include "app/foundation/UserDefaultsManager.h"
#include "app/web/ui/FennickWebHandler.h"
#include "app/web/LocalStorage.h"
#include "app/web/Tamarack.h"
#include "app/web/WebPagesState.h"
#include "app/web/testing/ScopedTamarackLogSink.h"
#include "platform/foundation/Files.h"
#include "platform/ui/ViewController.h"

using platform::Value;
using webtest::kPage;

namespace {

class BridgeTest : public webtest::WebTest {
protected:
    void SetUp() override {
        WebTest::SetUp();
        page = std::make_shared<platform::ViewController>();
        handler = std::make_unique<FennickWebHandler>(view, page, &owner);
        handler->registerHandler();
        handler->bridge().registerHandler(
            "echo", [](const Value& data, const Tamarack::ResponseCallback& respond) { respond(data); });
        handler->bridge().registerHandler(
            "silent", [](const Value&, const Tamarack::ResponseCallback& respond) { respond(Value()); });
    }
    void TearDown() override {
        handler.reset();
        WebTest::TearDown();
    }
    std::shared_ptr<platform::ViewController> page;
    std::unique_ptr<FennickWebHandler> handler;
};

}  // namespace

TEST_F(BridgeTest, PageRequestsAreAnsweredUnderTheirCallbackIds) {
    load(kPage);
    ASSERT_EQ("object", view->evaluate("typeof Tamarack"));
    recordIncoming();
    pageSends(R"([{"handlerName":"echo","callbackId":"p1","data":{"a":1}},
                  {"handlerName":"silent","callbackId":"p2"},
                  {"handlerName":"echo","data":"no answer wanted"},
                  {"handlerName":"noSuchCommand","callbackId":"p3"},
                  7,
                  {"callbackId":"p4","data":"x"},
                  {"handlerName":"getLogged","callbackId":"p5"}])");
    auto got = incoming();
    ASSERT_EQ(4u, got.size());
    EXPECT_EQ("p1", got[0]["responseId"].stringValue());
    EXPECT_EQ(1, got[0]["responseData"]["a"].integerValue());
    EXPECT_EQ("p2", got[1]["responseId"].stringValue());
    EXPECT_TRUE(got[1].contains("responseData"));
    EXPECT_TRUE(got[1]["responseData"].isNull());
    EXPECT_EQ("p4", got[2]["responseId"].stringValue());
    EXPECT_EQ("Response for message from Shell", got[2]["responseData"].stringValue());
    EXPECT_EQ("p5", got[3]["responseId"].stringValue());
    EXPECT_EQ("false", got[3]["responseData"].stringValue());
}

TEST_F(BridgeTest, MessageTextArrivesAsSent) {
    load(kPage);
    recordIncoming();
    const std::string tricky = "a'b\"c\\d\ne\rf\fg\u2028h\u2029i /<\\/script> 北京";
    handler->bridge().send(Value(tricky));
    ASSERT_TRUE(platform::pumpUntilIdle());
    auto got = incoming();
    ASSERT_EQ(1u, got.size());
    EXPECT_EQ(tricky, got[0]["data"].stringValue());
    EXPECT_EQ("a\\\\\\'", Tamarack::escapeForShell("a\\'"));
}

TEST_F(BridgeTest, StartupMessagesWaitForThePreparedPageAndIdsCountPerBridge) {
    std::vector<std::string> answers;
    handler->bridge().send(Value("one"), [&](const Value& v) { answers.push_back(v.stringValue()); });
    handler->bridge().callHandler("pageHandler", Value("two"));
    handler->bridge().send(Value("three"), [&](const Value& v) { answers.push_back(v.stringValue()); });
    load(kPage);
    EXPECT_EQ((std::vector<std::string>{"ask https://svc.test/index.html", "start", "finish"}), owner.events);
    recordIncoming();
    handler->bridge().send(Value("four"), [](const Value&) {});
    auto got = incoming();
    ASSERT_EQ(1u, got.size());
    EXPECT_EQ("four", got[0]["data"].stringValue());
    EXPECT_EQ("shell_cb_3", got[0]["callbackId"].stringValue());
    pageSends(R"([{"responseId":"shell_cb_1","responseData":"r1"},{"responseId":"shell_cb_2","responseData":"r3"},
                  {"responseId":"shell_cb_1","responseData":"again"}])");
    EXPECT_EQ((std::vector<std::string>{"r1", "r3"}), answers);

    // A second bridge counts from 1 again.
    auto second = platform::HeadlessWebView::make();
    FennickWebHandler other(second, page, nullptr);
    second->loadRequest(platform::URLRequest{webtest::kOtherPage});
    ASSERT_TRUE(platform::pumpUntilIdle());
    second->evaluate(
        "var ids = []; var h = Tamarack._handleMessageFromShell;"
        "Tamarack._handleMessageFromShell = function (t) { ids.push(JSON.parse(t).callbackId); h(t); };");
    other.bridge().send(Value("x"), [](const Value&) {});
    EXPECT_EQ("[\"shell_cb_1\"]", second->evaluate("JSON.stringify(ids)"));
}

TEST_F(BridgeTest, StartupQueueOrderAsThePageSeesIt) {
    handler->bridge().send(Value("one"));
    handler->bridge().send(Value("two"));
    // A page whose own first script wraps the dispatch as soon as the bridge object appears.
    platform::HeadlessWebView::registerDocument(
        kPage, {"",
                {std::string(webtest::kPageScript) +
                 "var seen = []; Object.defineProperty(this, 'Tamarack', { configurable: true,"
                 " set: function (t) { var h = t._handleMessageFromShell; t._handleMessageFromShell ="
                 " function (s) { seen.push(JSON.parse(s).data); h(s); };"
                 " Object.defineProperty(window, 'Tamarack', { value: t, writable: true }); } });"}});
    load(kPage);
    EXPECT_EQ("[\"one\",\"two\"]", view->evaluate("JSON.stringify(seen)"));
}

TEST_F(BridgeTest, FramesDelayThePreparationAndAStartlessFinishDoesNotStopIt) {
    load(kPage);
    EXPECT_EQ(0u, handler->bridge().numRequestsLoading());
    // A start-less finish leaves the count at 0, not wrapped.
    view->simulateFrameFinish();
    EXPECT_EQ(0u, handler->bridge().numRequestsLoading());
    view->simulateFrameStart();
    view->loadRequest(platform::URLRequest{webtest::kOtherPage});
    ASSERT_TRUE(platform::pumpUntilIdle());
    EXPECT_EQ("undefined", view->evaluate("typeof Tamarack"));  // a frame is still loading
    view->simulateFrameFinish();
    ASSERT_TRUE(platform::pumpUntilIdle());
    EXPECT_EQ("object", view->evaluate("typeof Tamarack"));
    view->evaluate("location.reload()");
    ASSERT_TRUE(platform::pumpUntilIdle());
    EXPECT_EQ("object", view->evaluate("typeof Tamarack"));
}

TEST_F(BridgeTest, SignalsNeverLoadNorReachTheOwner) {
    load(kPage);
    owner.events.clear();
    std::string before = view->currentURL();
    view->evaluate("location.href = 'tmrkscheme://__TMRK_QUEUE_MESSAGE__'; location.href = 'tmrkscheme://other/x';");
    ASSERT_TRUE(platform::pumpUntilIdle());
    EXPECT_TRUE(owner.events.empty());
    EXPECT_EQ(before, view->currentURL());
}

TEST_F(BridgeTest, OtherOriginsAndSubFramesGetNothing) {
    LocalStorage::setItemForKey("_city", Value("北京"));
    handler->bridge().send(Value("startup"));
    load("https://evil.test/x.html");
    EXPECT_EQ("undefined", view->evaluate("typeof Tamarack"));
    EXPECT_EQ("{}", view->evaluate("JSON.stringify(stored)"));
    // Even a page that brings its own bridge object is not answered.
    view->evaluate(
        "var Tamarack = { _fetchQueue: function () { fetched = true;"
        " return '[{\"callbackId\":\"e1\",\"data\":1}]'; }, _handleMessageFromShell: function () { answered = true; } "
        "};"
        "var fetched = false, answered = false; location.href = 'tmrkscheme://__TMRK_QUEUE_MESSAGE__';");
    ASSERT_TRUE(platform::pumpUntilIdle());
    EXPECT_EQ("false", view->evaluate("String(fetched)"));
    EXPECT_EQ("false", view->evaluate("String(answered)"));

    load(kPage);
    recordIncoming();
    view->evaluate(
        "var f = document.createElement('iframe'); document.documentElement.appendChild(f);"
        "Tamarack._fetchQueue = function () { fetched = true; return '[]'; }; var fetched = false;"
        "f.src = 'tmrkscheme://__TMRK_QUEUE_MESSAGE__';");
    ASSERT_TRUE(platform::pumpUntilIdle());
    EXPECT_EQ("false", view->evaluate("String(fetched)"));
}

TEST_F(BridgeTest, InterfaceScriptGetsPageDataAsLiteralsAndNoSecret) {
    LocalStorage::setItemForKey("native_param_city", Value("x\"; hacked = 1; \"'\n"));
    UserDefaultsManager::setObjectForKey(Value("s3cret"), "VOIP_REGISTER_SECRET_CODE");
    UserDefaultsManager::setObjectForKey(Value("13800000000"), "VOIP_REGISTER_ACCOUNT_NAME");
    platform::ShareKit::setWechatAvailability(true, false);
    load(kPage);
    EXPECT_EQ("undefined", view->evaluate("typeof hacked"));
    EXPECT_EQ("x\"; hacked = 1; \"'\n", view->evaluate("QVN.data.city"));
    EXPECT_EQ("7|||13800000000|1|0", view->evaluate("[QVN.data.apiLevel, QVN.data.secret, QVN.data.token,"
                                                    " QVN.data.accountName, QVN.data.weixinAppInstalled,"
                                                    " QVN.data.weixinPaySupported].join('|')"));
}

TEST_F(BridgeTest, StartupDataAndSourceName) {
    EXPECT_EQ(page->className() + "_web_view", handler->sourceName());
    Value logged = FennickWebHandler::pageData();
    EXPECT_EQ("", logged["token"].stringValue());
    EXPECT_EQ("", logged["number"].stringValue());
    EXPECT_EQ("600", logged["remainMinutes"].stringValue());  // never reported: no warning
    EXPECT_EQ("0", logged["flowBalance"].stringValue());
    UserDefaultsManager::setObjectForKey(Value(125), "VOIP_BALANCE");
    UserDefaultsManager::setObjectForKey(Value(true), "inter_roaming");
    Value data = FennickWebHandler::pageData();
    EXPECT_EQ("125", data["remainMinutes"].stringValue());
    EXPECT_EQ("1", data["isInternationalRoaming"].stringValue());
    EXPECT_EQ("iOS", data["platform"].stringValue());
    EXPECT_EQ(54u,
              FennickWebHandler::generalCommandNames().size() + FennickWebHandler::yellowPageCommandNames().size());
    for (const auto& n : FennickWebHandler::yellowPageCommandNames()) EXPECT_TRUE(handler->bridge().hasHandler(n)) << n;
}

TEST_F(BridgeTest, LoggingRedactsSecretsAndCutsLongText) {
    std::vector<std::string> lines;
    {
        ScopedTamarackLogSink sink([&](const std::string& l) { lines.push_back(l); });
        Tamarack::enableLogging(true);
        load(kPage);
        handler->bridge().send(Value(Value::Dictionary{{"token", Value("t0k")}, {"x", Value(std::string(600, 'a'))}}));
        Tamarack::enableLogging(false);
    }
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(std::string::npos, lines.back().find("t0k"));
    EXPECT_EQ(" [...]", lines.back().substr(lines.back().size() - 6));
    EXPECT_EQ(std::string("TMRK SEND: ").size() + 500 + 6, lines.back().size());
}

TEST(TamarackTrust, OnlyPackagedPagesAndServiceHostsOverHttps) {
    AppConfiguration::setServiceHosts({"svc.test"});
    const std::string packaged = "file://" + platform::Files::join(platform::Files::resourcesDirectory(), "webpages");
    const std::string deployed = "file://" + WebPagesState::webWorkSpacePath();
    struct Case {
        std::string url;
        bool trusted;
    } cases[] = {
        {"https://svc.test/page/index.html", true},
        {"HTTPS://SVC.test:8443/a?x=1", true},
        {"http://svc.test/page/index.html", false},
        {"https://svc.test.evil.test/", false},
        {"https://user@evil.test/", false},
        {packaged + "/index.html", true},
        {deployed + "/yellow/index.html", true},
        {packaged + "/../Skin/x.html", false},
        {"file:///etc/passwd", false},
        {"about:blank", false},
        // What a browser and a naive parser read differently.
        {"https://evil.test\\@svc.test/x.html", false},
        {"https://evil.test%5C@svc.test/x.html", false},
        {"https://svc.test@evil.test/x.html", false},
        {"https://svc.test:443@evil.test/", false},
        {"https://evil.test#@svc.test/", false},
        {"https://evil.test?@svc.test/", false},
        {"https://svc.test./x.html", false},
        {"https:/svc.test/x.html", false},
        {"https://svc.test\t/x.html", false},
        {" https://svc.test/x.html", false},
        {"https://SVC.TEST/x.html#frag", true},
        {"https://svc.test/a/../b.html", true},
        // Ways out of the package folder.
        {packaged + "/..%2f..%2fevil.html", false},
        {packaged + "/%2e%2e/%2e%2e/evil.html", false},
        {packaged + "/%2E%2E%2Fevil.html", false},
        {packaged + "/sub/%2e%2e/index.html", true},
        {packaged + "/index.html%00.png", false},
        {packaged + "/", false},
        {packaged + "x/index.html", false},
        {"file://evil.test" + platform::Files::join(platform::Files::resourcesDirectory(), "webpages") + "/index.html",
         false},
        {"file://localhost" + platform::Files::join(platform::Files::resourcesDirectory(), "webpages") + "/a.html",
         true},
        {"https://", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(c.trusted, Tamarack::isTrustedPage(c.url)) << c.url;
    AppConfiguration::resetToDefaults();
}
