// The WebKitGTK web view under a display server of the test's own, on loopback pages.
#include <gtest/gtest.h>
#include <openssl/pem.h>

#include <optional>
#include <set>

#include "WebKitTestSupport.h"
#include "app/foundation/AppConfiguration.h"
#include "app/web/Tamarack.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Pump.h"
#include "platform/foundation/Json.h"
#include "platform/net/testserver/HttpTestServer.h"
#include "platform/net/testserver/TestCertificateAuthority.h"
#include "platform/ui/Image.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/View.h"
#include "platform/web/webkit/WebKitGtkView.h"

namespace {

using namespace std::chrono_literals;
using platform::WebError;
using platform::testserver::HttpTestServer;
using platform::testserver::Reply;

// Upper limit for a single wait. Waits end as soon as their condition holds, so it is used up only
// when something has gone wrong.
constexpr auto kLoadBound = 30s;

// The content type is what makes the engine show the body as a page; a body sent as
// application/octet-stream ends in a policy error instead, as the failure test shows.
Reply html(const std::string& body) {
    Reply r(200, body);
    r.contentType = "text/html; charset=utf-8";
    return r;
}

// Without a default branch a compiler can warn when a kind is added but not named here. The "?"
// covers a value outside the enumerators.
const char* kindName(WebError::Kind k) {
    switch (k) {
    case WebError::Kind::Failed: return "failed";
    case WebError::Kind::TimedOut: return "timed out";
    case WebError::Kind::InterruptedByPolicy: return "policy";
    case WebError::Kind::Cancelled: return "cancelled";
    }
    return "?";
}

// Records every event; refuses the addresses in `refuse`.
struct Recorder : platform::WebViewDelegate {
    std::vector<std::string> events;
    // Matched against the whole address, so an entry must be spelled exactly as the request
    // reports it.
    std::set<std::string> refuse;
    // Stays set until a test resets it. load() counts a leftover error as its own failure, so
    // reset it before loading again.
    std::optional<WebError> lastError;
    // Runs on for the whole test; clearing `events` does not touch it. Waits therefore compare
    // with an earlier value or with the total expected so far.
    int finishes = 0;
    bool webViewShouldStartLoad(platform::WebView&, const platform::URLRequest& r, platform::NavigationType,
                                bool) override {
        // Noted before the decision, so a refused address leaves its "ask" too.
        events.push_back("ask " + r.url);
        return refuse.count(r.url) == 0;
    }
    void webViewDidStartLoad(platform::WebView&) override { events.push_back("start"); }
    void webViewDidFinishLoad(platform::WebView&) override {
        events.push_back("finish");
        ++finishes;
    }
    void webViewDidFailLoad(platform::WebView&, const WebError& e) override {
        events.push_back(std::string("fail ") + kindName(e.kind));
        lastError = e;
    }
    bool has(const std::string& event) const { return std::find(events.begin(), events.end(), event) != events.end(); }
};

// Each test gets a fresh view with the recorder as its delegate. The helpers turn the view's
// asynchronous calls into waits, so a test body reads in order.
class WebKitGtkViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping here also skips the test body, but TearDown still runs, with `view` null.
        if (!webkittest::engineReady()) GTEST_SKIP() << webkittest::skipReason();
        view = platform::WebKitGtkView::make();
        ASSERT_TRUE(view);
        view->setDelegate(&owner);
    }
    void TearDown() override {
        // The recorder is detached before the view is let go, so no late event can reach it.
        if (view) view->setDelegate(nullptr);
        view.reset();
    }

    // Loads and waits for the finish (or a failure).
    void load(const std::string& url, platform::CachePolicy policy = platform::CachePolicy::UseProtocol) {
        platform::URLRequest r;
        r.url = url;
        r.cachePolicy = policy;
        // Taken before the request, so a finish from an earlier load cannot satisfy the wait. A
        // failure ends the wait as well and then shows its message, rather than using up the whole
        // bound.
        int finishes = owner.finishes;
        view->loadRequest(r);
        ASSERT_TRUE(platform::pumpUntil([&] { return owner.finishes > finishes || owner.lastError; }, kLoadBound));
        ASSERT_FALSE(owner.lastError) << owner.lastError->message;
    }
    // The script's answer, waited for.
    std::optional<std::string> evaluate(const std::string& script) {
        // A separate flag is needed because an empty optional is a valid answer: a script that
        // throws gives one.
        bool answered = false;
        std::optional<std::string> answer;
        view->evaluateScript(script, [&](const std::optional<std::string>& a) {
            answer = a;
            answered = true;
        });
        // The view must answer later, from the pump, and never inside evaluateScript() itself.
        EXPECT_FALSE(answered) << "answered before the call returned";
        EXPECT_TRUE(platform::pumpUntil([&] { return answered; }, kLoadBound)) << script;
        return answer;
    }

    Recorder owner;
    std::shared_ptr<platform::WebKitGtkView> view;
};

TEST_F(WebKitGtkViewTest, LoadsALoopbackPageAnswersScriptsAndDrawsIt) {
    EXPECT_EQ(evaluate("1 + 1"), std::nullopt) << "no document yet";

    HttpTestServer server;
    server.on("GET", "/page.html",
              html("<html><head><title>Loop</title></head>"
                   "<body style='margin:0;background:#ff0000'><p>x</p></body></html>"));
    ASSERT_TRUE(server.start());
    std::string url = server.url("/page.html");
    // The cache policy shows on the wire: the server must see exactly one request, carrying
    // "Cache-Control: no-cache".
    load(url, platform::CachePolicy::ReloadIgnoringLocalCache);
    ASSERT_EQ(server.requestCount(), 1u);
    EXPECT_EQ(server.requests()[0].header("Cache-Control"), "no-cache");
    EXPECT_EQ(owner.events, (std::vector<std::string>{"ask " + url, "start", "finish"}));
    EXPECT_EQ(view->currentURL(), url);
    EXPECT_FALSE(view->isLoading());

    struct Case {
        const char* script;
        std::optional<std::string> answer;
    };
    // undefined and null answer with empty text, while a thrown error gives no answer at all. In
    // the fifth case the doubled backslashes leave the escapes for the page's script to decode, so
    // Chinese characters, U+2028, both quotes and a backslash must all survive the way back.
    const Case cases[] = {
        {"document.title", "Loop"},
        {"1 + 1", "2"},
        {"undefined", ""},
        {"null", ""},
        {"'\\u5317\\u4eac \\u2028 \\' \\\" \\\\'", "北京 \u2028 ' \" \\"},
        {"throw new Error('no')", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(evaluate(c.script), c.answer) << c.script;

    // A picture is taken after the finish; the page view draws it.
    ASSERT_TRUE(platform::pumpUntil([&] { return view->lastSnapshot() != nullptr; }, kLoadBound));
    auto shot = view->lastSnapshot();
    // Opaque red with alpha in the top byte, from the page's #ff0000. The middle lies clear of the
    // single letter at the top left.
    EXPECT_EQ(shot->pixelAt(shot->pixelWidth() / 2, shot->pixelHeight() / 2), 0xFFFF0000u);
    auto page = view->pageView();
    // At scale 1 the drawing is 100 by 80 pixels, so (50, 40) is its centre.
    page->setFrame(platform::Rect(0, 0, 100, 80));
    auto drawn = platform::Renderer::renderView(*page, 1);
    ASSERT_TRUE(drawn);
    EXPECT_EQ(drawn->pixelAt(50, 40), 0xFFFF0000u);
}

// The page's own navigations: refused ones and those the engine cannot load are never
// failures; allowed ones load and enter the history.
TEST_F(WebKitGtkViewTest, NavigationsFromThePage) {
    HttpTestServer server;
    server.on("GET", "/a.html", html("<title>A</title>"));
    server.on("GET", "/b.html", html("<title>B</title>"));
    server.on("GET", "/refused.html", html("<title>R</title>"));
    ASSERT_TRUE(server.start());
    std::string a = server.url("/a.html"), b = server.url("/b.html"), refused = server.url("/refused.html");
    load(a);
    // Set after the first load, and the events are cleared, so the list compared below begins with
    // the page's own navigations.
    owner.refuse = {refused};
    owner.events.clear();

    for (std::string target : {std::string("tel:10086"), std::string("pic:url=x&callback=f"), refused}) {
        // The trailing 0 makes the script's value a plain number instead of the address. Waiting
        // for each "ask" keeps one navigation from replacing the one before it and fixes the order
        // of the list.
        evaluate("location.href = '" + target + "'; 0");
        ASSERT_TRUE(platform::pumpUntil([&] { return owner.has("ask " + target); }, kLoadBound)) << target;
    }
    // Anything they caused has arrived before the next page's start.
    evaluate("location.href = '" + b + "'; 0");
    // Two finishes in total: the load of a and now b.
    ASSERT_TRUE(platform::pumpUntil([&] { return owner.finishes == 2; }, kLoadBound));
    // The recorder allowed tel: and pic:, and refused only the third address, yet all three leave
    // just their "ask", with no start and no failure.
    EXPECT_EQ(owner.events, (std::vector<std::string>{"ask tel:10086", "ask pic:url=x&callback=f", "ask " + refused,
                                                      "ask " + b, "start", "finish"}));
    EXPECT_EQ(view->currentURL(), b);
    EXPECT_EQ(evaluate("document.title"), "B");

    ASSERT_TRUE(view->canGoBack());
    // One step back from b lands on a, so none of the three dropped navigations entered the
    // history.
    view->goBack();
    ASSERT_TRUE(platform::pumpUntil([&] { return owner.finishes == 3; }, kLoadBound));
    EXPECT_EQ(view->currentURL(), a);
}

TEST_F(WebKitGtkViewTest, FailuresKeepTheirKind) {
    HttpTestServer server;
    Reply slow = html("<title>late</title>");
    // Far longer than any wait in this test, so a load of this address is still unanswered when it
    // is stopped, replaced or timed out.
    slow.delay = platform::Duration(100);
    server.on("GET", "/slow.html", slow);
    ASSERT_TRUE(server.start());
    std::string url = server.url("/slow.html");

    // Nothing listens there.
    std::string closed;
    {
        // Starting a server claims a port, and leaving the block shuts it down again. The address
        // stays well formed, but a connection to it is refused.
        HttpTestServer gone;
        ASSERT_TRUE(gone.start());
        closed = gone.url("/x.html");
    }
    view->loadRequest({closed});
    ASSERT_TRUE(platform::pumpUntil([&] { return owner.lastError.has_value(); }, kLoadBound));
    EXPECT_EQ(owner.lastError->kind, WebError::Kind::Failed);
    EXPECT_EQ(owner.lastError->url, closed);

    // An answer the engine does not show (a download).
    owner.lastError.reset();
    Reply binary(200, std::string(64, '\x01'));
    // This type makes the engine treat the answer as a download, which is reported as a policy
    // interruption and not as a failed connection.
    binary.contentType = "application/octet-stream";
    server.on("GET", "/file.bin", binary);
    view->loadRequest({server.url("/file.bin")});
    ASSERT_TRUE(platform::pumpUntil([&] { return owner.lastError.has_value(); }, kLoadBound));
    EXPECT_EQ(owner.lastError->kind, WebError::Kind::InterruptedByPolicy);
    EXPECT_EQ(owner.lastError->code, WebError::kInterruptedByPolicyCode);

    // Stopped by the caller.
    owner.lastError.reset();
    view->loadRequest({url});
    // Stopping only once the load is under way makes sure there is something to cancel.
    ASSERT_TRUE(platform::pumpUntil([&] { return view->isLoading(); }, kLoadBound));
    view->stopLoading();
    ASSERT_TRUE(platform::pumpUntil([&] { return owner.lastError.has_value(); }, kLoadBound));
    EXPECT_EQ(owner.lastError->kind, WebError::Kind::Cancelled);
    EXPECT_EQ(owner.lastError->code, WebError::kCancelledCode);

    // Replaced by another load: the first one is cancelled, the second one finishes.
    owner.lastError.reset();
    owner.events.clear();
    server.on("GET", "/other.html", html("<title>O</title>"));
    std::string other = server.url("/other.html");
    view->loadRequest({url});
    ASSERT_TRUE(platform::pumpUntil([&] { return view->isLoading(); }, kLoadBound));
    view->loadRequest({other});
    ASSERT_TRUE(platform::pumpUntil([&] { return owner.has("finish"); }, kLoadBound));
    // The order matters as much as the entries: the first load's cancellation is reported before
    // the delegate is asked about its replacement, so the two loads never overlap for the owner.
    EXPECT_EQ(owner.events,
              (std::vector<std::string>{"ask " + url, "start", "fail cancelled", "ask " + other, "start", "finish"}));
    EXPECT_EQ(view->currentURL(), other);

    // Still unanswered after the request's 30 s: stopped, and a time-out, reported once.
    owner.lastError.reset();
    owner.events.clear();
    platform::URLRequest r;
    r.url = url;
    r.timeout = platform::Duration(30);
    view->loadRequest(r);
    ASSERT_TRUE(platform::pumpUntil([&] { return view->isLoading(); }, kLoadBound));
    // Installed once the load is running. From here the 30 s pass on the fake clock; nothing in
    // the test advances it, so the pump has to.
    auto clock = std::make_shared<platform::FakeClock>();
    platform::Clock::install(clock);
    double started = platform::Clock::monotonic();
    bool failed = platform::pumpUntil([&] { return owner.lastError.has_value(); }, 40s);
    double waited = platform::Clock::monotonic() - started;
    // Taken off before the ASSERT, which would return from the test and leave the fake clock in
    // place for the ones after it.
    platform::Clock::install(nullptr);
    ASSERT_TRUE(failed);
    // Guards against a time-out that comes early; the 0.1 s is slack for the moment between the
    // request and the first clock reading.
    EXPECT_GE(waited, 29.9);
    EXPECT_EQ(owner.lastError->kind, WebError::Kind::TimedOut);
    EXPECT_EQ(owner.lastError->code, WebError::kTimedOutCode);
    EXPECT_FALSE(view->isLoading());

    // The engine's own end of the stopped load shows nowhere.
    owner.lastError.reset();
    server.on("GET", "/fast.html", html("<title>F</title>"));
    load(server.url("/fast.html"));
    EXPECT_EQ(owner.events, (std::vector<std::string>{"ask " + url, "start", "fail timed out",
                                                      "ask " + server.url("/fast.html"), "start", "finish"}));
}

// Server certificate of the loopback HTTPS servers, as PEM.
std::string serverCertificatePem() {
    // The data pointer refers to memory owned by the BIO, so the text is copied into the string
    // before BIO_free(). The certificate stays with the test authority and is not freed here.
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, platform::testserver::TestCertificateAuthority::instance().serverCertificate());
    char* data = nullptr;
    long size = BIO_get_mem_data(bio, &data);
    std::string pem(data, static_cast<size_t>(size));
    BIO_free(bio);
    return pem;
}

// The script bridge on the engine: the page is prepared after its load, calls "echo"
// and gets the answer; the bridge's signal navigations never fail.
TEST_F(WebKitGtkViewTest, BridgeHandshakeAnswersACommand) {
    HttpTestServer server(HttpTestServer::Options{true, platform::Duration(120)});
    // The page waits for onQVNReady, sends "echo" with the API level it was given, and passes the
    // answer on to "done". The native side thus sees the data only after a full round trip: page,
    // native, page, native.
    server.on("GET", "/index.html", html(R"(<html><head><title>Bridge</title><script>
        function onQVNReady(data) {
          Tamarack.callHandler('echo', {text: 'hi \u5317', api: data.apiLevel}, function (answer) {
            Tamarack.callHandler('done', answer);
          });
        }
        </script></head><body></body></html>)"));
    ASSERT_TRUE(server.start());
    // The certificate comes from the test authority, so it is allowed for this host before the
    // load starts.
    ASSERT_TRUE(platform::WebKitGtkView::allowCertificateForHost(serverCertificatePem(), "127.0.0.1"));
    AppConfiguration::setServiceHosts({"127.0.0.1"});

    std::shared_ptr<platform::WebView> asWebView = view;
    // The recorder is handed to the bridge as the owner, so what it hears from here on shows what
    // the bridge lets through. Messages without a handler of their own get an empty value back.
    auto bridge = Tamarack::bridgeForWebView(asWebView, &owner,
                                             [](const platform::Value&, auto respond) { respond(platform::Value()); });
    int calls = 0;
    bridge->registerHandler("echo", [&](const platform::Value& data, const Tamarack::ResponseCallback& respond) {
        ++calls;
        respond(data);
    });
    std::optional<platform::Value> echoed;
    bridge->registerHandler("done",
                            [&](const platform::Value& data, const Tamarack::ResponseCallback&) { echoed = data; });
    std::string url = server.url("/index.html");
    view->loadRequest({url});
    // The finish comes first and the handshake afterwards, so each has its own wait.
    ASSERT_TRUE(platform::pumpUntil([&] { return owner.finishes == 1 || owner.lastError; }, kLoadBound));
    ASSERT_FALSE(owner.lastError) << owner.lastError->message;

    ASSERT_TRUE(platform::pumpUntil([&] { return echoed.has_value(); }, kLoadBound));
    // The writer puts "api" before "text", although the page built them the other way round. The
    // level arrives as the string "7", and the escaped character comes back decoded.
    EXPECT_EQ(platform::Json::write(*echoed), R"({"api":"7","text":"hi 北"})");
    EXPECT_EQ(calls, 1);
    // The owner heard one load and nothing of the signals.
    EXPECT_EQ(owner.events, (std::vector<std::string>{"ask " + url, "start", "finish"}));
    // The delegate is cleared before the bridge is released, because the view lives on until
    // TearDown, which clears it once more without effect.
    view->setDelegate(nullptr);
    bridge.reset();
    // The host list is static state shared by the whole test program, so it goes back to its
    // defaults.
    AppConfiguration::resetToDefaults();
}

}  // namespace
