#pragma once
// The view in which a page shows a web address or a file of the application package:
// the web view, with a turning loading circle and a reload prompt over it. It loads its
// address at most once until told to reload. It does not listen to the web view: its
// owner is the web view's delegate and switches it between loading, page and prompt.
// In presentation mode each opened address is reported to the presentation system.
// Main thread only.
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/View.h"

namespace platform {
class Button;
class ImageView;
class Label;
class WebView;
}  // namespace platform

class CommonWebView : public platform::View {
public:
    explicit CommonWebView(const platform::Rect& frame);
    ~CommonWebView() override;
    std::string className() const override { return "CommonWebView"; }

    static std::shared_ptr<CommonWebView> initWithFrame(const platform::Rect& frame);
    static std::shared_ptr<CommonWebView> initWithFrameAndIfPelham(const platform::Rect& frame, bool ifPelham);

    // Loads `url_string` unless it has loaded (reported in presentation mode either way).
    void loadURL();
    // Forgets the load, then loads `url_string`.
    void reloadURL();
    // Forgets the load and reloads the web view's current page.
    void reload();
    // Shows a file of the application package at once; relative links stay in the
    // package. A name that would leave the package folder shows nothing.
    void loadFile(const std::string& fileName);

    void showLoading();
    void showPage();
    void showReload();
    void showReloadWithText(const std::string& text);
    void beginLoadingAnimation();

    const std::optional<std::string>& url_string() const { return url_string_; }
    void setUrl_string(std::optional<std::string> url) { url_string_ = std::move(url); }
    const std::shared_ptr<platform::WebView>& web_view() const { return web_view_; }
    bool hasLoaded() const { return hasLoaded_; }
    void setHasLoaded(bool loaded) { hasLoaded_ = loaded; }
    bool needLoad() const { return needLoad_; }
    void setNeedLoad(bool need) { needLoad_ = need; }
    bool ifPelham() const { return ifPelham_; }

    // Where the web view is drawn, and the parts of the prompts.
    const std::shared_ptr<platform::View>& webArea() const { return webArea_; }
    const std::shared_ptr<platform::View>& loadingView() const { return loadingView_; }
    const std::shared_ptr<platform::View>& reloadView() const { return reloadView_; }
    const std::shared_ptr<platform::ImageView>& loadingDissy() const { return loadingDissy_; }
    const std::shared_ptr<platform::ImageView>& wifiView() const { return wifiView_; }
    const std::shared_ptr<platform::Label>& reloadLabel() const { return reloadLabel_; }
    const std::shared_ptr<platform::Button>& reloadBtn() const { return reloadBtn_; }

    // The prompt's lift for a link that cannot be opened.
    static constexpr double kErrorPromptLift = 39.5;

private:
    void build();
    void load();

    std::shared_ptr<platform::View> loadingView_, reloadView_, webArea_;
    std::shared_ptr<platform::ImageView> loadingDissy_, wifiView_;
    std::shared_ptr<platform::Label> reloadLabel_;
    std::shared_ptr<platform::Button> reloadBtn_;
    bool ifPelham_ = false;
    bool hasErrorPageReload_ = false;
    bool hasLoaded_ = false;
    bool needLoad_ = false;
    std::optional<std::string> url_string_;
    std::shared_ptr<platform::WebView> web_view_;
};
