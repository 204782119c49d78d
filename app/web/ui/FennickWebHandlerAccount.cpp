// The local-services page commands for the account, payments, WeChat sharing, going back,
// the system browser and the code scanner. Late results call the page function each
// request named, with its value as JSON.
#include <map>

#include "app/account/ui/relogin/DefaultLoginController.h"
#include "app/account/ui/relogin/LoginController.h"
#include "app/account/ui/share/ZVShareController.h"
#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/foundation/UserDefaultsManager.h"
#include "app/foundation/analytics/ZVAnalyticManager.h"
#include "app/foundation/usage/DialerUsageRecord.h"
#include "app/net/CalderFeatureExecutor.h"
#include "app/net/ScheduleInternetVisit.h"
#include "app/payments/AlipayController.h"
#include "app/uikit/AppContext.h"
#include "app/web/ui/FennickWebHandler.h"
#include "app/web/PageValues.h"
#include "app/web/ui/ScanRootViewController.h"
#include "app/web/ScriptLiteral.h"
#include "platform/dispatch/Queue.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Json.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/URLOpener.h"
#include "platform/ui/ViewController.h"
#include "platform/web/WebView.h"

using platform::Value;
using UDM = UserDefaultsManager;

namespace {

using Respond = Tamarack::ResponseCallback;

// A missing key and a value that is not text give the same empty result, so {"type": 5} reads as
// if it had no type. An empty string does count as present.
std::optional<std::string> objectText(const Value::Dictionary& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end() || !it->second.isString()) return std::nullopt;
    return it->second.stringValue();
}

// The fallback keeps the script well formed: if writing fails, the page function is still called,
// with an empty object.
std::string json(const Value& value) { return platform::Json::write(value).value_or("{}"); }

// Only web addresses go to the system browser.
bool isWebAddress(const std::string& url) {
    auto starts = [&url](const char* prefix) {
        const std::string p(prefix);
        if (url.size() <= p.size()) return false;
        for (size_t i = 0; i < p.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != p[i]) return false;
        return true;
    };
    return starts("http://") || starts("https://");
}

// The major system version: the integer value of the version text.
int majorSystemVersion() {
    // Digits are gathered up to the first other character: "7.1.2" gives 7, and "10.3" gives 1 and
    // then 10. A text that does not start with a digit gives 0.
    const std::string version = platform::Device::systemVersion();
    int major = 0;
    for (char c : version) {
        if (c < '0' || c > '9') break;
        major = major * 10 + (c - '0');
        // Stops long digit runs before they overflow: a value that goes round again is at most
        // 100000, so the next step gives at most 1000009.
        if (major > 100000) break;
    }
    return major;
}

}  // namespace

// The name becomes part of a script, hence the check that it is a plain function name; a request
// without a callback ends here too. The argument is pasted in as it stands, so callers must pass
// finished script text such as JSON, a number or a quoted literal.
void FennickWebHandler::callPageFunction(const std::optional<std::string>& name, const std::string& argument,
                                         const char* closing) {
    if (!name || !isPageFunctionName(*name)) return;
    // The closing text carries the bracket. Name "done" and argument "0" give "done( 0 );", while
    // the Alipay result passes " )" and so ends without a semicolon.
    runInPage(*name + "( " + argument + closing);
}

// The false argument selects a chat instead of the timeline. No result block is passed, so the two
// records written afterwards count share requests and say nothing about whether the share was
// completed.
void FennickWebHandler::shareByWeixin(const std::string& title, const std::string& msg, const std::string& url) {
    ZVShareController::controller()->voipWechatShareAndDescriptionAndUrlAndIfTimeLineAndBlock(title, msg, url, false,
                                                                                              nullptr);
    ZVAnalyticManager::sharedManager()->logEventLabel("EV_VOIP_SHARE_SINGLE_WECHAT", sourceName_);
    DialerUsageRecord::recordpathValues("EV_VOIP_SHARE_SINGLE_WECHAT",
                                        Value::Dictionary{{"fromWhere", Value(sourceName_)}});
}

// Differs from shareByWeixin in the timeline flag and in the event name, which keeps the two kinds
// of share apart in the statistics.
void FennickWebHandler::shareByWeixinTimeLine(const std::string& title, const std::string& msg,
                                              const std::string& url) {
    ZVShareController::controller()->voipWechatShareAndDescriptionAndUrlAndIfTimeLineAndBlock(title, msg, url, true,
                                                                                              nullptr);
    ZVAnalyticManager::sharedManager()->logEventLabel("EV_VOIP_SHARE_TIMELINE_WECHAT", sourceName_);
    DialerUsageRecord::recordpathValues("EV_VOIP_SHARE_TIMELINE_WECHAT",
                                        Value::Dictionary{{"fromWhere", Value(sourceName_)}});
}

// Returns false for a name that is not in the table and otherwise attaches the command to the
// bridge. The commands receive the handler as an argument because one table serves all handlers.
bool FennickWebHandler::registerAccountCommand(const std::string& name) {
    using Command = std::function<void(FennickWebHandler&, const Value&, const Respond&)>;
    // Makes a share command from the type text it accepts and the member function that does the
    // sharing, so the two WeChat commands differ only in these two values.
    auto share = [](const char* type,
                    void (FennickWebHandler::*operation)(const std::string&, const std::string&, const std::string&)) {
        return Command([type, operation](FennickWebHandler& self, const Value& data, const Respond&) {
            auto object = parsedPageObject(data);
            // A missing type compares unequal as well, so such a message is dropped like one of
            // the wrong type. Title, message and address may be absent and then go on as empty
            // texts.
            if (objectText(object, "type") != type) return;
            (self.*operation)(objectText(object, "title").value_or(""), objectText(object, "msg").value_or(""),
                              objectText(object, "url").value_or(""));
        });
    };
    static const std::map<std::string, Command> commands = {
        {"getLogged",
         [](FennickWebHandler&, const Value&, const Respond& respond) {
             respond(Value(UserDefaultsCatalogue::read(UserDefaultsCatalogue::kZuviUserHasLogin) ? "true" : "false"));
         }},
        {"login",
         [](FennickWebHandler& self, const Value& data, const Respond& respond) {
             auto object = parsedPageObject(data);
             // callmethodString_ is shared with the payment commands and may be overwritten before
             // the login ends. The copy in loginCallback_ is what the success block reads, so a
             // payment in between does not redirect the login result.
             self.callmethodString_ = objectText(object, "callback");
             self.loginCallback_ = self.callmethodString_;
             // The login can outlast the handler, so the block holds a raw pointer together with a
             // weak reference to alive_, and must test the reference before it touches the
             // pointer. Testing and using are separate steps, so the block has to run on the
             // thread that destroys the handler.
             std::weak_ptr<bool> alive = self.alive_;
             FennickWebHandler* handler = &self;
             LoginController::checkLoginWithDelegate(
                 DefaultLoginController::withOriginAndLoginSuccessBlock("yellowpage register", [alive, handler] {
                     if (alive.expired()) return;
                     // No secret goes to a page; the token only to the application's own pages.
                     auto token = CalderFeatureExecutor::getToken();
                     // The keys are present in every result, with empty text where a value is
                     // withheld or absent, and isLogged is the text "true", not a boolean. Token
                     // and number are read when the login succeeds, not when the page asked.
                     Value result(Value::Dictionary{
                         {"isLogged", Value("true")},
                         {"token", Value(handler->pageMayHaveToken() ? token.value_or("") : std::string())},
                         {"secret", Value("")},
                         {"loginnumber",
                          Value(UserDefaultsCatalogue::read(UserDefaultsCatalogue::kVoipRegisterAccountName)
                                    .value_or(""))}});
                     handler->callPageFunction(handler->loginCallback_, json(result));
                 }));
             if (auto phone = objectText(object, "phone")) LoginController::setRegisterNumber(*phone);
             // Confirms only that the request was taken. The result of the login goes through the
             // page function named in the request.
             respond(Value("registerYellowPage end"));
         }},
        {"alipay",
         [](FennickWebHandler& self, const Value& data, const Respond& respond) {
             auto object = parsedPageObject(data);
             std::weak_ptr<bool> alive = self.alive_;
             FennickWebHandler* handler = &self;
             // The name is captured with the request, so the result calls the function this
             // payment named even if another command has since changed the shared members.
             const auto callback = objectText(object, "callback");
             AlipayController::instance()->sendPayCallbackBlock(
                 object, [alive, handler, callback](const Value::Dictionary& result) {
                     if (alive.expired()) return;
                     handler->callmethodString_ = callback;
                     handler->alipayCallback_ = callback;
                     handler->callPageFunction(callback, json(Value(result)), " )");
                 });
             respond(Value("alipay end"));
         }},
        {"weixinpay",
         [](FennickWebHandler& self, const Value& data, const Respond& respond) {
             auto object = parsedPageObject(data);
             self.callmethodString_ = objectText(object, "callback");
             self.weixinpayCallback_ = self.callmethodString_;
             std::weak_ptr<bool> alive = self.alive_;
             FennickWebHandler* handler = &self;
             // The WeChat payment gets the page's text unparsed, where the Alipay one gets the
             // parsed object. The parsing above serves only to find the callback name.
             ZVShareController::controller()->sendPayCallbackBlock(
                 data.isString() ? data.stringValue() : std::string(),
                 [alive, handler](const Value::Dictionary& result) {
                     if (alive.expired()) return;
                     auto it = result.find("errcode");
                     // The code reaches the page as a number, whatever the kit wrote.
                     const int64_t code = it == result.end() ? 0 : pageInteger(it->second);
                     handler->callPageFunction(handler->weixinpayCallback_, std::to_string(code));
                 });
             respond(Value("weixinpay end"));
         }},
        // The account secret never goes to a page.
        {"getSecret", [](FennickWebHandler&, const Value&, const Respond& respond) { respond(Value("")); }},
        {"jumpToFlowEditView",
         [](FennickWebHandler&, const Value&, const Respond& respond) {
             LoginController::checkLoginWithDelegate(CallFlowPacketLoginController::withOrigin("yellow_page_flow"));
             // The account and then the history are requested on the executor's queue, in that
             // order, so the page's command does not wait for them. The error_code 0 sent below
             // means the command was accepted, not that the login or these requests succeeded.
             CalderFeatureExecutor::getQueue()->async([] {
                 CalderFeatureExecutor::getFlowAccount();
                 ScheduleInternetVisit::getStreamHistory(true, false, true);
             });
             respond(Value(Value::Dictionary{{"error_code", Value(0)}}));
         }},
        {"getLoginNumber",
         [](FennickWebHandler&, const Value&, const Respond& respond) {
             respond(Value(UserDefaultsCatalogue::read(UserDefaultsCatalogue::kVoipRegisterAccountName).value_or("")));
         }},
        {"backPage",
         [](FennickWebHandler& self, const Value&, const Respond& respond) {
             auto view = self.web_view_.lock();
             // The page's own history comes first: with an earlier page the view stops its current
             // load and steps back. Without one, or with the view gone, the whole screen is popped
             // from its navigation controller.
             if (view && view->canGoBack()) {
                 view->stopLoading();
                 view->goBack();
             } else if (auto owner = self.contro_.lock()) {
                 if (auto navigation = owner->navigationController()) navigation->popViewController(true);
             }
             respond(Value("backpage end"));
         }},
        {"openUrlInBrowser",
         [](FennickWebHandler&, const Value& data, const Respond&) {
             // The address is the message itself, not a field of a JSON object. Any other kind of
             // message is ignored.
             if (data.isString() && isWebAddress(data.stringValue())) platform::URLOpener::openURL(data.stringValue());
         }},
        {"shareWXMessage", share("wechat", &FennickWebHandler::shareByWeixin)},
        {"shareWXMoment", share("wechat_moment", &FennickWebHandler::shareByWeixinTimeLine)},
        {"scanCode",
         [](FennickWebHandler& self, const Value& data, const Respond& respond) {
             if (majorSystemVersion() != 7) {
                 respond(Value("false"));
                 return;
             }
             auto scanner = std::make_shared<ScanRootViewController>();
             // Taken from the message now and captured below, so a scan reports to the function
             // its own request named.
             const auto callback = objectText(parsedPageObject(data), "callback");
             std::weak_ptr<bool> alive = self.alive_;
             FennickWebHandler* handler = &self;
             scanner->setCallback([alive, handler, callback](const std::optional<std::string>& text) {
                 if (alive.expired()) return;
                 // Scanned text can hold quotes or script, so it must pass through scriptLiteral
                 // before it joins the call. A scan without text gives the page an empty string.
                 handler->callPageFunction(callback, scriptLiteral(text.value_or("")));
             });
             if (auto navigation = AppContext::get().navigationController())
                 navigation->pushViewController(scanner, true);
         }},
    };
    auto it = commands.find(name);
    if (it == commands.end()) return false;
    const Command& command = it->second;
    // The lambda keeps a reference to the table entry, which stays valid because the map is static
    // and is not changed after it is built. It also holds a plain pointer to this handler, which
    // owns the bridge.
    bridge_->registerHandler(
        name, [this, &command](const Value& data, const Respond& respond) { command(*this, data, respond); });
    return true;
}
