// The page commands for accounts, stored values, dialogs, navigation, the complaint,
// sharing, tasks, payments and the code scanner, called as a page calls them.
#include <any>

#include "app/web/tests/PageTestSupport.h"
#include "app/account/ui/relogin/LoginController.h"
#include "app/account/ui/relogin/testing/ScopedLoginServer.h"
#include "app/account/ui/relogin/testing/FakeAccountPagesClient.h"
#include "app/account/ui/share/VoipShareAllView.h"
#include "app/account/ui/share/ZVShareController.h"
#include "app/foundation/UserDefaultsManager.h"
#include "app/net/ServerRecords.h"
#include "app/payments/AlipayController.h"
#include "app/web/ui/CommonWebViewController.h"
#include "app/web/ui/FennickWebHandler.h"
#include "app/web/ui/HandlerWebViewController.h"
#include "app/web/ui/ScanRootViewController.h"
#include "app/web/ui/testing/ScopedFeedbackPoster.h"
#include "app/net/testing/FakeActivationClient.h"
#include "app/net/testing/FakeReLoginClient.h"
#include "platform/dispatch/Timer.h"
#include "platform/foundation/Json.h"
#include "platform/media/Camera.h"
#include "platform/media/CameraAuthorization.h"
#include "platform/media/picker/CaptureVideoPreviewView.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/URLOpener.h"
#include "platform/kits/ShareKit.h"
#include "platform/web/HeadlessWebView.h"

using platform::Value;
using UDM = UserDefaultsManager;

namespace {

// Two addresses give the view a history to go back through and give redirects somewhere to go.
const char kCmdPage[] = "https://svc.test/index.html";
const char kCmdOtherPage[] = "https://svc.test/other.html";
// Page functions that record what native code hands them.
const char kFunctions[] =
    "var calls = [];"
    "function rec(n) { return function () { var a = Array.prototype.slice.call(arguments);"
    "  calls.push(n + '(' + a.map(function (x) { return JSON.stringify(x); }).join(',') + ')'); }; }"
    "var onScan = rec('onScan'), payDone = rec('payDone'), aliDone = rec('aliDone'), onLogin = rec('onLogin');";

// Runs commands against a real page controller on the navigation stack. The web view the commands
// come from is created separately from that controller, so effects on the page are read from owner
// and effects on the history from view. Login, payment and sharing end only when a test plays the
// outside answer.
class PageCommandTest : public webtest::PageTest {
protected:
    // A share asks the service without a session: the server ends it.
    FakeReLoginClient reLogin_;
    // Activations the server asks for are refused.
    FakeActivationClient activation_;

    void SetUp() override {
        PageTest::SetUp();
        // Camera state is process-wide; it is cleared first and then authorized, so that scanner
        // tests start with access.
        platform::CaptureDevice::resetForTesting();
        platform::CameraAuthorization::resetForTesting();
        platform::CameraAuthorization::setStatus(platform::CameraAuthorizationStatus::Authorized);
        platform::URLOpener::setAnswer(true);
        // Both documents run the recording functions, so each load gives the page a fresh, empty
        // calls list.
        for (const char* url : {kCmdPage, kCmdOtherPage})
            platform::HeadlessWebView::registerDocument(url, {"Page", {kFunctions}});
        // Stands in for the login screen: it counts the opening, keeps the continuation and shows
        // a blank page. A test completes the login by setting the login flag and then calling
        // afterLogin().
        accountPages.loginPage = [this](const std::optional<Value::Dictionary>&, LoginController::NetBlock,
                                        LoginController::UiBlock ui) {
            ++loginPagesOpened;
            afterLogin = std::move(ui);
            return std::make_shared<platform::ViewController>();
        };
        accountPages.registerNumber = [this](platform::ViewController&, const std::string& n) { registerNumber = n; };
        loginServer.emplace(LoginController::Server{});
        owner = std::make_shared<CommonWebViewController>();
        // The owner sits above root, so a command that closes it brings root back to the top.
        navigation->pushViewController(owner, false);
        settle();
        view = platform::HeadlessWebView::make();
        handler = std::make_unique<FennickWebHandler>(view, owner, owner.get());
        handler->registerHandler();
        load(kCmdPage);
    }
    void TearDown() override {
        // The handler was given a raw pointer to owner, so it has to go before both the view and
        // the owner.
        handler.reset();
        view.reset();
        owner.reset();
        LoginController::resetForTesting();
        // The share and payment controllers are shared instances; resetting them keeps a payment
        // still waiting for its result out of the next test.
        ZVShareController::controller()->resetForTesting();
        AlipayController::instance()->resetForTesting();
        platform::URLOpener::resetForTesting();
        platform::ShareKit::resetForTesting();
        platform::CaptureDevice::resetForTesting();
        platform::CameraAuthorization::resetForTesting();
        PageTest::TearDown();
    }
    // Loads the page and records every message text from native code.
    void load(const std::string& url) {
        // The recorder is installed after the load has settled, because it lives in the document
        // and each load replaces that. It passes each message on to the original function, so the
        // page still reacts. Answers recorded in an earlier document are gone.
        view->loadRequest(platform::URLRequest{url});
        settle();
        view->evaluate(
            "var incoming = []; var handle = Tamarack._handleMessageFromShell;"
            "Tamarack._handleMessageFromShell = function (t) { incoming.push(JSON.parse(t)); handle(t); };");
    }
    // The page calls the command; the answer, or nothing when none came.
    std::optional<Value> call(const std::string& name, const Value& data = Value()) {
        const std::string id = "q" + std::to_string(++asked);
        Value::Dictionary message{{"handlerName", name}, {"callbackId", id}};
        if (!data.isNull()) message["data"] = data;
        const std::string queue = platform::Json::write(Value(Value::Array{Value(message)})).value_or("[]");
        // The page's fetch function is replaced for one call: it puts the original back and then
        // hands over the prepared queue. Opening the special address is what makes native code
        // fetch it.
        view->evaluate("(function () { var once = " + queue +
                       "; var fetch = Tamarack._fetchQueue; Tamarack._fetchQueue = function () {"
                       " Tamarack._fetchQueue = fetch; return JSON.stringify(once); };"
                       " location.href = 'tmrkscheme://__TMRK_QUEUE_MESSAGE__'; })();");
        settle();
        return answerTo(id);
    }
    // Nothing at all means that no message carried this id; an answer that is null comes back as a
    // null Value. It can be called again later for commands that answer after a delay.
    std::optional<Value> answerTo(const std::string& id) {
        auto v = platform::Json::parse(view->evaluate("JSON.stringify(incoming)"));
        if (v && v->isArray())
            for (const auto& m : v->arrayValue())
                if (m["responseId"].isString() && m["responseId"].stringValue() == id) return m["responseData"];
        return std::nullopt;
    }
    // For commands that must answer. The placeholder "(none)" keeps a missing answer from passing
    // as a null one.
    Value ask(const std::string& name, const Value& data = Value()) {
        auto answer = call(name, data);
        if (!answer) ADD_FAILURE() << name << " gave no answer";
        return answer.value_or(Value("(none)"));
    }
    static Value object(std::initializer_list<std::pair<const std::string, Value>> members) {
        return Value(Value::Dictionary(members));
    }
    // The same members written as one JSON text, for the commands whose data is a string and not
    // an object.
    static Value text(std::initializer_list<std::pair<const std::string, Value>> members) {
        return Value(platform::Json::write(object(members)).value_or(""));
    }
    std::string calls() { return view->evaluate("calls.join(' ')"); }
    std::shared_ptr<platform::ViewController> top() { return navigation->topViewController(); }

    std::shared_ptr<CommonWebViewController> owner;
    std::shared_ptr<platform::HeadlessWebView> view;
    std::unique_ptr<FennickWebHandler> handler;
    int asked = 0;
    FakeAccountPagesClient accountPages;
    int loginPagesOpened = 0;
    // What the last requested login will do once it is complete; a new request replaces it.
    LoginController::UiBlock afterLogin;
    std::string registerNumber;
    std::optional<ScopedLoginServer> loginServer;
};

}  // namespace

TEST_F(PageCommandTest, StoredValues) {
    // A null fallback leaves defaultValue out of the request, so a read without a default uses the
    // same helper.
    auto get = [&](const char* key, const char* type, Value fallback = Value()) {
        auto data = object({{"key", key}, {"type", type}});
        if (!fallback.isNull()) data = object({{"key", key}, {"type", type}, {"defaultValue", fallback}});
        return ask("getKey", data);
    };
    EXPECT_EQ(Value(7), get("n", "integer", Value(7)));
    // Text is read as a number from its start: blanks and a plus sign are accepted and reading
    // stops at the first other character, so " +12abc" gives 12.
    for (Value twelve : {Value(12), Value("12"), Value(" +12abc")}) {
        EXPECT_EQ(Value("success"), ask("setKey", object({{"key", "n"}, {"type", "integer"}, {"value", twelve}})));
        EXPECT_EQ(Value(12), get("n", "integer", Value(7))) << twelve.description();
    }
    // Booleans come back as the numbers 1 and 0. The default may be the text "true", and without
    // one the answer is 0.
    EXPECT_EQ(Value(1), get("b", "boolean", Value("true")));
    EXPECT_EQ(Value(0), get("b", "boolean"));
    // A missing text without a default is answered with null, which differs from giving no answer.
    EXPECT_EQ(Value(), get("s", "string"));
    EXPECT_EQ(Value("d"), get("s", "string", Value("d")));
    ask("setKey", object({{"key", "s"}, {"type", "string"}, {"value", "stored"}}));
    EXPECT_EQ(Value("stored"), get("s", "string"));
    // A stored value wins over the default sent with the request.
    EXPECT_EQ(Value("stored"), get("s", "string", Value("d")));
    // A number under the key is no text.
    ask("setKey", object({{"key", "n2"}, {"type", "string"}, {"value", 5}}));
    EXPECT_EQ(Value(), get("n2", "string"));
    // Without "value" the entry goes.
    ask("setKey", object({{"key", "s"}, {"type", "string"}}));
    EXPECT_EQ(Value("d"), get("s", "string", Value("d")));

    // An unknown type is refused by name for reading and for writing alike.
    EXPECT_EQ(Value("invalid_type"), get("s", "date"));
    EXPECT_EQ(Value("invalid_type"), ask("setKey", object({{"key", "s"}, {"type", "date"}, {"value", 1}})));
    // Without data the read stays silent, while the write below still answers.
    EXPECT_EQ(std::nullopt, call("getKey"));
    EXPECT_EQ(Value("success"), ask("setKey"));

    // Pages keep their own values: native keys are neither written nor read, but the
    // balance and the traffic bonus can be read.
    EXPECT_EQ(Value("success"),
              ask("setKey", object({{"key", "ZUVI_USER_HAS_LOGIN"}, {"type", "boolean"}, {"value", "true"}})));
    // The page's value went under a separate name: the native login flag stays false although the
    // page reads back its own 1.
    EXPECT_FALSE(UDM::boolValueForKey("ZUVI_USER_HAS_LOGIN"));
    EXPECT_EQ(Value(1), get("ZUVI_USER_HAS_LOGIN", "boolean"));
    UDM::setObjectForKey(Value("native"), "ZUVI_NATIVE_TEXT");
    EXPECT_EQ(Value(), get("ZUVI_NATIVE_TEXT", "string"));
    // Never reported: the project's defaults, not the page's.
    EXPECT_EQ(Value(600), get("VOIP_BALANCE", "integer", Value(0)));
    EXPECT_EQ(Value(0), get("FLOW_BONUS", "integer", Value(7)));
    UDM::setIntValueForKey(125, "VOIP_BALANCE");
    EXPECT_EQ(Value(125), get("VOIP_BALANCE", "integer", Value(0)));
    // The balance is readable but not writable: the page is told "fail" and the native 125 stays.
    EXPECT_EQ(Value("fail"), ask("setKey", object({{"key", "VOIP_BALANCE"}, {"type", "integer"}, {"value", 9}})));
    EXPECT_EQ(125, UDM::intValueForKey("VOIP_BALANCE"));
    // The same balance, given here as text.
    EXPECT_EQ(Value("125"), ask("getRemainMinutes"));
}

TEST_F(PageCommandTest, DialogsCallThePageFunctionsTheButtonsName) {
    // Dialog buttons name handlers registered with the page's bridge, not global functions as the
    // payment and scanner callbacks do.
    view->evaluate(
        "Tamarack.registerHandler('okCb', function () { calls.push('ok'); });"
        "Tamarack.registerHandler('noCb', function () { calls.push('no'); });");
    // The answer arrives while the alert is still open; the chosen button is reported afterwards
    // by calling its handler.
    EXPECT_EQ(Value("showDialog over"), ask("showDialog", object({{"title", "T"},
                                                                  {"message", "M"},
                                                                  {"positive_text", "Yes"},
                                                                  {"positive_cb", "okCb"},
                                                                  {"negative_text", "No"},
                                                                  {"negative_cb", "noCb"}})));
    ASSERT_EQ(1u, platform::AlertView::visibleAlerts().size());
    EXPECT_TRUE(platform::EventInjector::tapAlertButton("Yes"));
    settle();
    EXPECT_EQ("ok", calls());
    // Without a positive text the alert still opens and its negative button works.
    ask("showDialog", object({{"message", "M"}, {"negative_text", "No"}, {"negative_cb", "noCb"}}));
    EXPECT_TRUE(platform::EventInjector::tapAlertButton("No"));
    settle();
    EXPECT_EQ("ok no", calls());

    // One button only: the default title, whatever the page gave.
    ask("showDialog",
        object({{"message", "M"}, {"positive_only", "true"}, {"positive_text", "Yes"}, {"positive_cb", "okCb"}}));
    ASSERT_EQ(1u, platform::AlertView::visibleAlerts().size());
    // No button carries the page's text, so the tap finds nothing and the alert is closed by index
    // instead.
    EXPECT_FALSE(platform::EventInjector::tapAlertButton("Yes"));
    platform::AlertView::visibleAlerts()[0]->dismissWithClickedButtonIndex(0, false);
    settle();

    // A call without data is answered like the others but shows no alert.
    EXPECT_EQ(Value("showDialog over"), ask("showDialog"));
    EXPECT_TRUE(platform::AlertView::visibleAlerts().empty());

    // Texts past the cap are refused whole, as push dialogs are; the cap itself is shown.
    const std::string longest(4096, 'x'), tooLong(4097, 'x');
    for (const char* key : {"title", "message", "positive_text", "negative_text"}) {
        // The last accepted length is 4096. One character more in a single field stops the whole
        // alert, and the answer does not reveal it.
        EXPECT_EQ(Value("showDialog over"), ask("showDialog", object({{key, tooLong}}))) << key;
        EXPECT_TRUE(platform::AlertView::visibleAlerts().empty()) << key;
    }
    ask("showDialog", object({{"title", longest}, {"message", longest}}));
    ASSERT_EQ(1u, platform::AlertView::visibleAlerts().size());
    platform::AlertView::visibleAlerts()[0]->dismissWithClickedButtonIndex(0, false);
    settle();
}

TEST_F(PageCommandTest, NavigationCommands) {
    // A page by the name of a route outside data may open; any other name opens nothing.
    ScopedRoute<route::SkinSettings> skins(
        [](const route::SkinSettings&) { return std::make_shared<platform::ViewController>(); });
    // The name of a real class is not enough, it must belong to a route. Missing data fails in the
    // same way.
    EXPECT_EQ(Value("pushViewController fail"), ask("pushViewController", object({{"controller", "NSObject"}})));
    EXPECT_EQ(Value("pushViewController fail"), ask("pushViewController"));
    EXPECT_EQ(owner, top());
    EXPECT_EQ(Value("pushViewController success"),
              ask("pushViewController", object({{"controller", "SkinSettingViewController"}})));
    settle();
    EXPECT_NE(owner, top());
    // The scoped route keeps the pages it made, so this shows that the refused calls above built
    // none.
    EXPECT_EQ(1u, skins.made.size());
    EXPECT_EQ(Value("popToRoot over"), ask("popToRoot"));
    settle();
    EXPECT_EQ(root, top());

    // A local file only by a plain name.
    for (const char* name : {"../../Documents/x.html", "/etc/passwd", "a\\b.html", "dir/a.html"}) {
        // The answer is the same for refused names, so only the unchanged top page shows that
        // nothing opened. The names cover a parent path, an absolute path, a backslash and a
        // subfolder.
        EXPECT_EQ(Value("openWebViewController over"),
                  ask("openWebViewController", object({{"file_name", name}, {"title", "T"}})));
        settle();
        EXPECT_EQ(root, top()) << name;
    }
    // With a web address no file name is needed, and the title is passed on to the new page.
    ask("openWebViewController", object({{"url", kCmdOtherPage}, {"title", "Other"}}));
    settle();
    auto opened = std::dynamic_pointer_cast<HandlerWebViewController>(top());
    ASSERT_TRUE(opened);
    EXPECT_EQ(kCmdOtherPage, opened->url_string());
    EXPECT_EQ(std::optional<std::string>("Other"), opened->header_title());
    navigation->popToRootViewController(false);
    settle();

    // Redirect retitles and reloads the owning page.
    EXPECT_EQ(Value("redirectWeb over"), ask("redirectWeb", object({{"url", kCmdOtherPage}, {"webTitle", "New"}})));
    // The owner has been off the stack since popToRoot, so this also shows that the command acts
    // on the page it belongs to and not on the one on top.
    EXPECT_EQ(kCmdOtherPage, owner->url_string());
    EXPECT_EQ(std::optional<std::string>("New"), owner->header_title());

    // Back: through the history first, then the page closes.
    navigation->pushViewController(owner, false);
    settle();
    // Adds a second history entry after the page loaded in SetUp, so the first back command has
    // somewhere to go.
    load(kCmdOtherPage);
    // (the answer goes to the document being left)
    call("backPage");
    // Going back in the history leaves the owner where it is.
    EXPECT_EQ(kCmdPage, view->currentURL());
    EXPECT_EQ(owner, top());
    // The step back produced a document without the answer recorder, so load() has to install it
    // again before ask() can see anything.
    load(kCmdPage);
    EXPECT_EQ(Value("backpage end"), ask("backPage"));
    settle();
    // With no earlier document to return to, the same command pops the owner.
    EXPECT_EQ(root, top());

    // Close: pops the page on top, else detaches it from its parent.
    navigation->pushViewController(owner, false);
    settle();
    EXPECT_EQ(Value("closeWindow over"), ask("closeWindow"));
    settle();
    EXPECT_EQ(root, top());
    // As a child the owner is not on the stack itself, so closing it only takes it off its parent,
    // and the parent stays on top.
    auto parent = std::make_shared<platform::ViewController>();
    parent->addChildViewController(owner);
    navigation->pushViewController(parent, false);
    settle();
    ask("closeWindow");
    settle();
    EXPECT_EQ(parent, top());
    EXPECT_EQ(nullptr, owner->parentViewController());
}

TEST_F(PageCommandTest, BrowserOpensOnlyWebAddresses) {
    auto& app = platform::Application::sharedApplication();
    // These schemes would place a call, run script, read a file or write a message; each is
    // dropped without an answer.
    for (const char* url : {"tel:10086", "javascript:alert(1)", "file:///etc/passwd", "sms:1"})
        EXPECT_EQ(std::nullopt, call("openUrlInBrowser", Value(url))) << url;
    EXPECT_TRUE(app.openedURLs().empty());
    call("openUrlInBrowser", Value("https://example.com/a"));
    call("openUrlInBrowser", object({{"url", "https://example.com/b"}}));
    // The second address was wrapped in an object. The command takes plain text only, so just the
    // first one opened.
    EXPECT_EQ(std::vector<std::string>{"https://example.com/a"}, app.openedURLs());
}

TEST_F(PageCommandTest, ComplaintReasonIsPostedOnceAndTheOutcomeComesBack) {
    std::vector<int> posted;
    // Captured by reference, so changing it between commands changes how the next upload ends.
    int answerCode = 5000;
    ScopedFeedbackPoster poster([&](const VoipFeedbackInfo& info) {
        posted.push_back(info.reasonId);
        return answerCode;
    });
    // No complaint record: no answer.
    EXPECT_EQ(std::nullopt, call("voipFeedback", Value(3)));
    // An attached object of another type is treated like none at all.
    owner->setRelatedObject(std::string("something else"));
    EXPECT_EQ(std::nullopt, call("voipFeedback", Value(3)));

    auto info = std::make_shared<VoipFeedbackInfo>();
    // Uploads happen only while this is set, and only a confirmed upload clears it.
    info->shouldUpload = true;
    owner->setRelatedObject(info);
    // The page gets this answer although the upload failed with code 5000; the failure shows only
    // in the record.
    EXPECT_EQ(Value("voipFeedback over"), ask("voipFeedback", Value(3)));
    EXPECT_EQ(3, info->reasonId);
    EXPECT_EQ(std::vector<int>{3}, posted);
    // A failed upload leaves the record to upload; a confirmed one ends it.
    EXPECT_FALSE(info->uploaded);
    EXPECT_TRUE(info->shouldUpload);
    answerCode = 2000;
    // The reason may also come as text: "4" is posted as the number 4.
    ask("voipFeedback", Value("4"));
    EXPECT_EQ((std::vector<int>{3, 4}), posted);
    EXPECT_TRUE(info->uploaded);
    EXPECT_FALSE(info->shouldUpload);
    ask("voipFeedback", Value(5));
    EXPECT_EQ(5, info->reasonId);
    // After the confirmed upload a new reason is still stored in the record but not sent, so the
    // count stays at two.
    EXPECT_EQ(2u, posted.size());
}

TEST_F(PageCommandTest, ShareSheetsAndChannels) {
    EXPECT_EQ(Value("popShareView over"),
              ask("popShareView", object({{"approaches", Value(Value::Array{"wechat", "qq"})},
                                          {"url", "https://svc.test/s"},
                                          {"title", "T"},
                                          {"dlg_title", "Share it"}})));
    std::shared_ptr<VoipShareAllView> sheet;
    // The sheet is not a page of its own; it is added to the owner's view and has to be found
    // there by its type.
    for (const auto& v : owner->view()->subviews())
        if (auto s = std::dynamic_pointer_cast<VoipShareAllView>(v)) sheet = s;
    ASSERT_TRUE(sheet);
    // One button for each requested channel.
    EXPECT_EQ(2u, sheet->getButtonArray().size());
    // Taken off by hand, since nothing in the test chooses a channel that would close it.
    sheet->removeFromSuperview();

    // Without an address the share fails: the user sees an alert and the page gets a different
    // answer.
    EXPECT_EQ(Value("popShareView url over"),
              ask("popShareView", object({{"approaches", Value(Value::Array{"sms"})}, {"title", "T"}})));
    ASSERT_EQ(1u, platform::AlertView::visibleAlerts().size());
    EXPECT_EQ("分享失败！", platform::AlertView::visibleAlerts()[0]->title());
    platform::AlertView::visibleAlerts()[0]->dismissWithClickedButtonIndex(0, false);
    // A channel name that is not known, with an address present, still gets the normal answer.
    EXPECT_EQ(Value("popShareView over"),
              ask("popShareView", object({{"approaches", Value(Value::Array{"fax"})}, {"url", "https://svc.test/s"}})));
    // The default sheet gives no answer.
    EXPECT_EQ(std::nullopt, call("popShareView", object({{"from", "page"}})));
    // No data at all is answered, unlike the request for the default sheet above.
    EXPECT_EQ(Value("popShareView over"), ask("popShareView"));
}

TEST_F(PageCommandTest, TasksAndShareChecksGoToTheAccountServices) {
    // These collect what reaches the account services. The check's completion is held back, so the
    // test decides when it ends and with which result.
    std::vector<int> claimed;
    std::function<void(bool)> pendingCheck;
    std::vector<uint64_t> shown;
    webPages.taskBonus = [&](int id) { claimed.push_back(id); };
    webPages.shareCheck = [&](const std::string&, bool showOffer, std::function<void(bool)> offered) {
        // The check must not show the offer by itself; the page does that later with the reference
        // it is given.
        EXPECT_FALSE(showOffer);
        pendingCheck = std::move(offered);
        return uint64_t{42};
    };
    webPages.shareOffer = [&](uint64_t r) { shown.push_back(r); };

    // Logged out: the login page first, the claim after the login.
    EXPECT_EQ(Value("popShareView over"), ask("doTask", object({{"task_id", 12}})));
    EXPECT_EQ(1, loginPagesOpened);
    EXPECT_TRUE(claimed.empty());
    // The flag is set before the continuation runs, so that it finds a logged-in user.
    UDM::setBoolValueForKey(true, "ZUVI_USER_HAS_LOGIN");
    afterLogin();
    settle();
    EXPECT_EQ(std::vector<int>{12}, claimed);
    // Now logged in, the claim is made directly. The id may also be text: "7" is claimed as 7.
    ask("doTask", object({{"task_id", "7"}}));
    EXPECT_EQ((std::vector<int>{12, 7}), claimed);

    // The check answers only when a bonus is offered: its reference, nothing else.
    EXPECT_EQ(std::nullopt, call("queryShareData", object({{"params", "q=1"}})));
    ASSERT_TRUE(pendingCheck);
    // Ends the held check with a bonus, which is what sends the answer.
    pendingCheck(true);
    settle();
    // No command was sent since the check, so the counter still gives its id. The reference 42
    // comes back as text.
    EXPECT_EQ(Value("42"), answerTo("q" + std::to_string(asked)));
    EXPECT_EQ(std::nullopt, call("queryShareData", object({{"params", "q=2"}})));
    pendingCheck(false);
    settle();
    // A check that finds no bonus stays unanswered even after it has ended.
    EXPECT_EQ(std::nullopt, answerTo("q" + std::to_string(asked)));
    EXPECT_EQ(std::nullopt, call("queryShareData"));

    EXPECT_EQ(std::nullopt, call("tryShareWithReference", object({{"params", "42"}})));
    // Text that is not a number shows no offer, so only 42 is in the list.
    call("tryShareWithReference", object({{"params", "zero"}}));
    EXPECT_EQ(std::vector<uint64_t>{42}, shown);
}

TEST_F(PageCommandTest, LoginAndPaymentsReachTheirOwnFunctions) {
    UDM::setObjectForKey(Value("13800138000"), "VOIP_REGISTER_ACCOUNT_NAME");
    UDM::setObjectForKey(Value("c2VjcmV0"), "VOIP_REGISTER_SECRET_CODE");
    EXPECT_EQ(Value("false"), ask("getLogged"));
    // A secret is stored, yet the page is given an empty text, here and again in the login result
    // below. The number is given even while logged out.
    EXPECT_EQ(Value(""), ask("getSecret"));
    EXPECT_EQ(Value("13800138000"), ask("getLoginNumber"));

    // This answer only says that the login began; its result goes to onLogin once the login is
    // complete.
    EXPECT_EQ(Value("registerYellowPage end"), ask("login", Value(R"({"callback":"onLogin","phone":"13900139000"})")));
    EXPECT_EQ("13900139000", registerNumber);
    // A payment asked for meanwhile keeps its own function.
    EXPECT_EQ(Value("weixinpay end"), ask("weixinpay", Value(R"({"callback":"payDone","prepayid":"p"})")));
    UDM::setBoolValueForKey(true, "ZUVI_USER_HAS_LOGIN");
    afterLogin();
    settle();
    // The calls are read as an array so that each can be taken by position. Exactly one shows that
    // the login did not trigger the waiting payment function.
    auto parsed = platform::Json::parse(view->evaluate("JSON.stringify(calls)"));
    ASSERT_TRUE(parsed && parsed->isArray() && parsed->size() == 1u) << calls();
    const std::string loginCall = parsed->arrayValue()[0].stringValue();
    ASSERT_EQ(0u, loginCall.find("onLogin("));
    // "onLogin(" has 8 characters; skipping them and the closing bracket leaves size minus 9
    // characters, the argument's JSON.
    auto result = platform::Json::parse(loginCall.substr(8, loginCall.size() - 9));
    ASSERT_TRUE(result && result->isDictionary());
    EXPECT_EQ(4u, result->size());
    EXPECT_EQ(Value("true"), (*result)["isLogged"]);
    EXPECT_EQ(Value(""), (*result)["secret"]);
    EXPECT_EQ(Value("13800138000"), (*result)["loginnumber"]);
    EXPECT_TRUE((*result)["token"].isString());
    EXPECT_EQ(Value("true"), ask("getLogged"));

    platform::WechatResponse paid;
    paid.kind = platform::WechatResponse::Kind::Pay;
    ZVShareController::controller()->onResp(paid);
    settle();
    // The response keeps its default code, which reaches the page as the number 0.
    EXPECT_EQ(R"(payDone(0))", view->evaluate("calls[1]"));

    EXPECT_EQ(Value("alipay end"), ask("alipay", Value(R"({"callback":"aliDone","info":"order"})")));
    AlipayController::instance()->handleResultDic(Value::Dictionary{{"resultStatus", Value("9000")}});
    settle();
    // The page receives the result as an object, not as text that it would have to parse.
    EXPECT_EQ(R"(aliDone({"resultStatus":"9000"}))", view->evaluate("calls[2]"));

    // A callback name that is not a function name runs nothing.
    ask("weixinpay", Value(R"({"callback":"alert(1);payDone"})"));
    ZVShareController::controller()->onResp(paid);
    settle();
    EXPECT_EQ("3", view->evaluate("String(calls.length)"));
}

TEST_F(PageCommandTest, WechatSharesByType) {
    platform::ShareKit::setWechatAvailability(true, true);
    // The types are swapped on purpose: each command accepts only its own, so neither of these
    // shares anything.
    call("shareWXMessage", text({{"type", "wechat_moment"}, {"title", "T"}, {"url", "https://svc.test/x"}}));
    call("shareWXMoment", text({{"type", "wechat"}, {"title", "T"}, {"url", "https://svc.test/x"}}));
    EXPECT_TRUE(platform::ShareKit::shares().empty());
    // A valid share gives no answer, so success has to be read from the recorded shares.
    EXPECT_EQ(std::nullopt,
              call("shareWXMessage", text({{"type", "wechat"}, {"title", "T"}, {"url", "https://svc.test/x"}})));
    call("shareWXMoment", text({{"type", "wechat_moment"}, {"title", "T"}, {"url", "https://svc.test/x"}}));
    EXPECT_EQ(2u, platform::ShareKit::shares().size());
    EXPECT_EQ(Value(Value::Dictionary{{"error_code", Value(0)}}), ask("jumpToFlowEditView"));
}

TEST_F(PageCommandTest, ScannerOnlyOnSystemSevenAndItsTextArrivesIntact) {
    // On these versions the command answers "false" at once and opens no page.
    for (const char* version : {"8.1", "8.4"}) {
        platform::Device::setSystemVersion(version);
        EXPECT_EQ(Value("false"), ask("scanCode", text({{"callback", "onScan"}}))) << version;
        EXPECT_EQ(owner, top());
    }
    platform::Device::setSystemVersion("7.1");
    // When the scanner does open there is no direct answer; the scanned text goes to the named
    // function.
    EXPECT_EQ(std::nullopt, call("scanCode", text({{"callback", "onScan"}})));
    settle();
    auto scanner = std::dynamic_pointer_cast<ScanRootViewController>(top());
    ASSERT_TRUE(scanner);
    ASSERT_TRUE(scanner->session() && scanner->session()->isRunning());
    // Quotes, a backslash and a Unicode line separator would break the script call if the text
    // were inserted without escaping.
    const std::string scanned = "abc \"quoted\" back\\slash \u2028 line";
    platform::CaptureDevice::injectFrame(platform::CodeWriter::frameWithCode("QRCode", scanned));
    settle();
    // A result closes the scanner, and closing has to stop both the camera session and the moving
    // line.
    EXPECT_EQ(owner, top());
    EXPECT_FALSE(scanner->session()->isRunning());
    EXPECT_FALSE(scanner->sweeping());
    EXPECT_EQ(std::optional<std::string>(scanned), scanner->code());
    auto got = platform::Json::parse(view->evaluate("JSON.stringify(calls)"));
    ASSERT_TRUE(got && got->size() == 1u);
    // The argument was written out again by the page, so this compares the page's JSON of the text
    // with the native one.
    EXPECT_EQ("onScan(" + platform::Json::write(Value(scanned)).value_or("") + ")", got->arrayValue()[0].stringValue());

    // Popped, nothing keeps the page alive.
    std::weak_ptr<ScanRootViewController> gone = scanner;
    scanner.reset();
    advance(1);
    EXPECT_TRUE(gone.expired());
}

TEST_F(PageCommandTest, ScannerPage) {
    platform::Device::setSystemVersion("7.1");
    std::vector<std::optional<std::string>> results;
    auto scanner = std::make_shared<ScanRootViewController>();
    scanner->setCallback([&](const std::optional<std::string>& t) { results.push_back(t); });
    navigation->pushViewController(scanner, false);
    settle();
    // The line, the button and the preview share the centre x of 160: 50 + 110, 100 + 60 and 20 +
    // 140.
    EXPECT_EQ(platform::Rect(50, 110, 220, 2), scanner->line()->frame());
    EXPECT_EQ(platform::Rect(100, 380, 120, 40), scanner->cancelButton()->frame());
    EXPECT_EQ(platform::Rect(20, 100, 280, 280), scanner->preview()->frame());
    // The preview is the first subview, so the line and the button are drawn over the camera
    // picture.
    EXPECT_EQ(scanner->preview(), scanner->view()->subviews().front());
    // The line sweeps down in 140 steps of 0.02 s, then back up.
    advance(140 * ScanRootViewController::kSweepInterval + 0.001);
    EXPECT_EQ(140, scanner->num());
    // Each step moves the line by 2 points: 110 + 140 * 2 = 390.
    EXPECT_EQ(390, scanner->line()->frame().origin.y);
    advance(140 * ScanRootViewController::kSweepInterval);
    // The counter runs back down with the line instead of starting over.
    EXPECT_EQ(0, scanner->num());
    EXPECT_EQ(110, scanner->line()->frame().origin.y);

    // A code outside the scanner's types is ignored; the camera picture is shown.
    platform::CaptureDevice::injectFrame(platform::CodeWriter::frameWithCode("Codabar", "A123456B"));
    settle();
    EXPECT_EQ(scanner, top());
    EXPECT_TRUE(scanner->preview()->image());
    // Two results queued: the first is taken, the second ignored.
    scanner->captureOutputDidOutputMetadataObjects({{platform::MetadataObjectType::EAN13, "4006381333931"}});
    scanner->captureOutputDidOutputMetadataObjects({{platform::MetadataObjectType::QR, "second"}});
    settle();
    EXPECT_EQ(owner, top());
    EXPECT_EQ((std::vector<std::optional<std::string>>{"4006381333931"}), results);
}

TEST_F(PageCommandTest, ScannerCancelAndNoCamera) {
    // The page has to open and cancel in the same way whether or not the device has a back camera.
    for (bool camera : {true, false}) {
        platform::CaptureDevice::setBackCameraPresent(camera);
        bool called = false;
        auto scanner = std::make_shared<ScanRootViewController>();
        scanner->setCallback([&](const std::optional<std::string>&) { called = true; });
        navigation->pushViewController(scanner, false);
        settle();
        // Without a camera the session exists but has nothing connected to it.
        EXPECT_EQ(camera, scanner->session()->hasInput());
        scanner->cancelButton()->sendActionsForControlEvents(platform::ControlEvents::TouchUpInside);
        settle();
        EXPECT_EQ(owner, top());
        EXPECT_FALSE(scanner->session()->isRunning());
        EXPECT_FALSE(scanner->sweeping());
        // A frame arriving after the cancel must not reach the callback, and the cancel itself
        // does not call it with an empty result either.
        platform::CaptureDevice::injectFrame(platform::CodeWriter::frameWithCode("QRCode", "late"));
        settle();
        EXPECT_FALSE(called);
    }
}

TEST_F(PageCommandTest, RegisterStartsALoginOnlyWithData) {
    // Without data the command reports success but opens no login page.
    EXPECT_EQ(Value("register voip success"), ask("register"));
    EXPECT_EQ(0, loginPagesOpened);
    for (const char* type : {"voip", "flow", "market", "other"})
        EXPECT_EQ(Value("register voip success"), ask("register", object({{"type", type}}))) << type;
    EXPECT_EQ(Value("register voip success"), ask("registerVoip"));
    // Four types, among them an unknown one, and registerVoip without data: 4 + 1 login pages.
    EXPECT_EQ(5, loginPagesOpened);
    EXPECT_EQ(Value("dialerRecord voip success"), ask("dialerRecord"));
}
