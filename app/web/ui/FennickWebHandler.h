#pragma once
// Gives one web page the native commands pages may call: makes the script bridge on
// the web view (the owning page stays the view's delegate through it), registers the
// page commands by name, answers messages that name none, and sends the page its
// start-up data.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/web/Tamarack.h"
#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/web/YellowDetailModel.h"

namespace platform {
class NavigationController;
class ViewController;
class WebView;
}  // namespace platform
struct VoipFeedbackInfo;

class FennickWebHandler {
public:
    FennickWebHandler(const std::shared_ptr<platform::WebView>& webView,
                      const std::shared_ptr<platform::ViewController>& owner, platform::WebViewDelegate* ownerDelegate);

    // The command names, in registration order: the general ones, then those of the
    // local-services pages.
    static const std::vector<std::string>& generalCommandNames();
    static const std::vector<std::string>& yellowPageCommandNames();

    void registerHandler();
    void registerYellowPageHandler();
    // The start-up data: built now, sent to the page's default handler.
    void initPageData();
    static platform::Value pageData();

    Tamarack& bridge() { return *bridge_; }
    YellowDetailModel& yellowDetailModel() { return *yellowDetailModel_; }
    void setYellowDetailModel(std::unique_ptr<YellowDetailModel> model) { yellowDetailModel_ = std::move(model); }
    const std::string& sourceName() const { return sourceName_; }
    const std::optional<std::string>& callmethodString() const { return callmethodString_; }
    void setCallmethodString(std::optional<std::string> s) { callmethodString_ = std::move(s); }
    const std::optional<std::string>& locateCallmethodString() const { return locateCallmethodString_; }
    void setLocateCallmethodString(std::optional<std::string> s) { locateCallmethodString_ = std::move(s); }
    const std::optional<std::string>& gpsCallmethodString() const { return gpsCallmethodString_; }
    void setGpsCallmethodString(std::optional<std::string> s) { gpsCallmethodString_ = std::move(s); }

    // Page-storage keys that only native code writes: pages can neither set nor remove them.
    static bool isNativeOwnedStorageKey(const std::string& key);

    // The WeChat shares of the share commands: a web page to a chat or to the timeline,
    // recorded with the handler's source name.
    void shareByWeixin(const std::string& title, const std::string& msg, const std::string& url);
    void shareByWeixinTimeLine(const std::string& title, const std::string& msg, const std::string& url);

    // Stored values of pages live under this prefix; pages may read (never write) the
    // native keys of readOnlyNativeKeys().
    static constexpr const char* kPageKeyPrefix = UserDefaultsCatalogue::kPageKeys.prefix;
    static const std::vector<std::string>& readOnlyNativeKeys();

private:
    // The device, location, stored-value and log commands; false for any other name.
    [[nodiscard]] bool registerDeviceCommand(const std::string& name);
    // The account, stored-value, dialog, navigation, sharing and task commands.
    [[nodiscard]] bool registerGeneralCommand(const std::string& name);
    // The account, payment, sharing, navigation and scanner commands of local-services pages.
    [[nodiscard]] bool registerAccountCommand(const std::string& name);
    void runInPage(const std::string& script);
    // Runs "name( argument )" in the page, with the closing text given; nothing when the
    // name is not a function name.
    void callPageFunction(const std::optional<std::string>& name, const std::string& argument,
                          const char* closing = " );");
    // Whether the page shown now may have the session token.
    bool pageMayHaveToken() const;
    void startLocating();

    std::string sourceName_;
    std::unique_ptr<Tamarack> bridge_;
    std::weak_ptr<platform::ViewController> contro_;
    std::weak_ptr<platform::NavigationController> navigation_;
    // Results that come later check that the handler still exists.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    // Each request keeps its own page function.
    std::optional<std::string> loginCallback_, alipayCallback_, weixinpayCallback_;
    std::weak_ptr<platform::WebView> web_view_;
    std::unique_ptr<YellowDetailModel> yellowDetailModel_;
    std::optional<std::string> callmethodString_, locateCallmethodString_, gpsCallmethodString_;
};
