#pragma once
// Gives one web page the native commands pages may call: makes the script bridge on
// the web view (the owning page stays the view's delegate through it), registers the
// page commands by name, answers messages that name none, and sends the page its
// start-up data.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/web/Tamarack.h"
#include "app/web/YellowDetailModel.h"

namespace platform {
class ViewController;
class WebView;
}  // namespace platform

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

private:
    void registerPending(const std::string& name);
    // The device, location, stored-value and log commands; false for any other name.
    bool registerDeviceCommand(const std::string& name);
    void runInPage(const std::string& script);
    void startLocating();

    std::string sourceName_;
    std::unique_ptr<Tamarack> bridge_;
    std::weak_ptr<platform::ViewController> contro_;
    std::weak_ptr<platform::WebView> web_view_;
    std::unique_ptr<YellowDetailModel> yellowDetailModel_;
    std::optional<std::string> callmethodString_, locateCallmethodString_, gpsCallmethodString_;
};
