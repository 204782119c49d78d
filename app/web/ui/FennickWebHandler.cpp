/*
 * Ties a web page to native code: makes the script bridge, attaches the page commands to it and
 * gathers the start-up values the page is sent. The constructor has to come first, since
 * registration and initPageData both go through the bridge it creates. registerHandler then notes
 * the owner's name and walks the two name lists, offering each name to the register functions,
 * which hold the command tables. Local-services names go to the device table first and reach the
 * account table when that one refuses them. The lists and the tables are therefore kept in step by
 * hand.
 */
#include "app/web/ui/FennickWebHandler.h"

#include <cstdio>

#include "app/foundation/BuildInfo.h"
#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/net/CalderFeatureExecutor.h"
#include "app/net/FunctionUtilityNet.h"
#include "app/uikit/AppContext.h"
#include "platform/base/Log.h"
#include "platform/foundation/Json.h"
#include "platform/ui/ViewController.h"
#include "platform/web/WebView.h"

using platform::Value;

// The owner and the web view are kept in weak members, so these members do not keep either alive,
// and every use must lock them and allow for an empty result. The model starts out built with a
// null argument and can be exchanged through setYellowDetailModel.
FennickWebHandler::FennickWebHandler(const std::shared_ptr<platform::WebView>& webView,
                                     const std::shared_ptr<platform::ViewController>& owner,
                                     platform::WebViewDelegate* ownerDelegate)
    : contro_(owner), web_view_(webView), yellowDetailModel_(std::make_unique<YellowDetailModel>(nullptr)) {
    // The lambda ignores the message and answers with one fixed text, so a page that waits for a
    // reply still gets one. It captures nothing and does not depend on this object.
    bridge_ =
        Tamarack::bridgeForWebView(webView, ownerDelegate, [](const Value&, const Tamarack::ResponseCallback& respond) {
            respond(Value("Response for message from Shell"));
        });
}

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference.
const std::vector<std::string>& FennickWebHandler::generalCommandNames() {
    static const std::vector<std::string> names = {"registerVoip",
                                                   "dialerRecord",
                                                   "register",
                                                   "getAuthToken",
                                                   "getOSVersion",
                                                   "getRemainMinutes",
                                                   "pushViewController",
                                                   "closeWindow",
                                                   "popToRoot",
                                                   "getKey",
                                                   "setKey",
                                                   "showDialog",
                                                   "popShareView",
                                                   "doTask",
                                                   "screenShotShare",
                                                   "openWebViewController",
                                                   "redirectWeb",
                                                   "voipFeedback",
                                                   "TaobaoFlow",
                                                   "TaobaoOpen",
                                                   "tryShareWithParams",
                                                   "tryShareWithReference",
                                                   "queryShareData"};
    return names;
}

// A name added here also needs an entry in the table of registerDeviceCommand or
// registerAccountCommand. When both return false the result is discarded, so a misspelt name is
// left unregistered without a message.
const std::vector<std::string>& FennickWebHandler::yellowPageCommandNames() {
    static const std::vector<std::string> names = {"getApiLevel",
                                                   "log",
                                                   "recordUsage",
                                                   "appendScenarioNode",
                                                   "locate",
                                                   "locateGpsFirst",
                                                   "getLocation",
                                                   "getAddress",
                                                   "getCity",
                                                   "getLocateCacheTime",
                                                   "getAddrCacheTime",
                                                   "getCityCacheTime",
                                                   "getLocationServiceAvailable",
                                                   "getNetworkAvailable",
                                                   "getLogged",
                                                   "login",
                                                   "alipay",
                                                   "weixinpay",
                                                   "getSecret",
                                                   "jumpToFlowEditView",
                                                   "getLoginNumber",
                                                   "setStorageItem",
                                                   "removeStorageItem",
                                                   "backPage",
                                                   "getWeixinAppInstalled",
                                                   "getWXPaySupported",
                                                   "openUrlInBrowser",
                                                   "shareWXMessage",
                                                   "shareWXMoment",
                                                   "scanCode",
                                                   "getActivationJsonInfo"};
    return names;
}

// Run this before a page can use the share commands: they record sourceName_, which stays empty
// until it is set here.
void FennickWebHandler::registerHandler() {
    auto owner = contro_.lock();
    navigation_ = AppContext::get().navigationController();
    // An owner whose className is "CommonWebViewController" gives
    // "CommonWebViewController_web_view"; an owner already gone gives "(null)_web_view".
    sourceName_ = (owner ? owner->className() : std::string("(null)")) + "_web_view";
    for (const auto& name : generalCommandNames())
        (void)registerGeneralCommand(name);  // false only for a name already registered
    // Both lists are covered by this one call, so a caller of registerHandler need not call
    // registerYellowPageHandler as well.
    registerYellowPageHandler();
}

void FennickWebHandler::registerYellowPageHandler() {
    for (const auto& name : yellowPageCommandNames())
        if (!registerDeviceCommand(name))
            (void)registerAccountCommand(name);  // false only for a name already registered
}

// Absent stored texts become empty strings and the numbers are written as text, so the page finds
// every key whatever has been stored.
Value FennickWebHandler::pageData() {
    Value::Dictionary d;
    d["token"] = Value(CalderFeatureExecutor::getToken().value_or(""));
    d["number"] = Value(UserDefaultsCatalogue::read(UserDefaultsCatalogue::kVoipRegisterAccountName).value_or(""));
    d["platform"] = Value(BuildInfo::kPlatformName);
    d["version"] = Value(BuildInfo::kBuildNumber);
    d["channel"] = Value("010100");
    d["jsAPIVersion"] = Value("1.0");
    d["remainMinutes"] = Value(std::to_string(UserDefaultsCatalogue::read(UserDefaultsCatalogue::kVoipBalance)));
    // The flag is text and runs opposite to the test: "0" inside China, "1" elsewhere.
    d["isInternationalRoaming"] = Value(FunctionUtilityNet::isInChina() ? "0" : "1");
    d["flowBalance"] = Value(std::to_string(UserDefaultsCatalogue::read(UserDefaultsCatalogue::kFlowBonus)));
    d["registerTime"] = Value(std::to_string(UserDefaultsCatalogue::read(UserDefaultsCatalogue::kVoipRegisterTime)));
    return Value(std::move(d));
}

void FennickWebHandler::initPageData() {
    // The answer is only logged. The callback captures nothing, so it may arrive after this object
    // is gone.
    bridge_->send(pageData(), [](const Value& answer) {
        platform::logf(platform::LogLevel::Info, "[web] init response:%s\n",
                       platform::Json::write(answer).value_or("null").c_str());
    });
}
