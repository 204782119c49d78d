#pragma once
// The general in-app browser page: a header bar with back button, title and refresh
// button over a CommonWebView that shows one address or one file of the application
// package. The page is its web view's delegate and turns its events into the loading
// circle, the page or the reload prompt; it takes the document's title when it has none,
// reports presentation pages, and runs its caller's start, finish and failure callbacks.
// Callers set the properties before the page is shown. Main thread only.
#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/uikit/controls/CommonHeaderBar.h"
#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"
#include "app/uikit/pages/FennickViewController.h"
#include "platform/web/WebView.h"

namespace platform {
class Button;
}

class CommonWebView;
class ZVHeaderButton;

class CommonWebViewController : public FennickViewController,
                                public platform::WebViewDelegate,
                                public CommonHeaderBarProtocol {
public:
    CommonWebViewController() : FennickViewController(PageView::Own) {}
    using WebViewAction = std::function<void(platform::WebView&)>;
    using WebViewFailure = std::function<void(platform::WebView&, const platform::WebError&)>;

    ~CommonWebViewController() override;
    std::string className() const override { return "CommonWebViewController"; }
    void viewDidLoad() override;

    void setHeaderBarBackgroundColor(const platform::Color& color);
    void setRefreshButton(bool hidden);
    void setHeaderBarLight(bool light);
    void setStartLoadAction(WebViewAction action) { startLoadAction_ = std::move(action); }
    void setFinishLoadAction(WebViewAction action) { finishLoadAction_ = std::move(action); }
    void setFailedLoadAction(WebViewFailure action) { failedLoadAction_ = std::move(action); }
    virtual void reloadUrl(const std::string& url);
    // The refresh button's action.
    virtual void reload();
    virtual void reloadFile(const std::string& fileName);
    void leftButtonAction() override;
    // Counts the openings of the activity-market page.
    void onDataCount();

    bool webViewShouldStartLoad(platform::WebView&, const platform::URLRequest&, platform::NavigationType,
                                bool mainFrame) override;
    void webViewDidStartLoad(platform::WebView&) override;
    void webViewDidFinishLoad(platform::WebView&) override;
    void webViewDidFailLoad(platform::WebView&, const platform::WebError&) override;

    // The prompt's text for a link the web view will not open.
    static constexpr const char* kBlockedLinkText = "此链接不可用";
    // The status-bar style the skin asks for.
    static void setStatusBarFromSkin();

    const std::shared_ptr<CommonWebView>& commonWebView() const { return commonWebView_; }
    const std::shared_ptr<CommonHeaderBar>& headerBar() const { return headerBar_; }
    const std::shared_ptr<ZVHeaderButton>& refreshButton() const { return refreshButton_; }
    const std::string& url_string() const { return url_string_; }
    void setUrl_string(const std::string& url) { url_string_ = url; }
    const std::optional<std::string>& header_title() const { return header_title_; }
    void setHeader_title(std::optional<std::string> title) { header_title_ = std::move(title); }
    const std::string& file_name() const { return file_name_; }
    void setFile_name(const std::string& name) { file_name_ = name; }
    bool isPelham() const { return isPelham_; }
    void setIsPelham(bool pelham) { isPelham_ = pelham; }
    bool ifHideHeaderBar() const { return ifHideHeaderBar_; }
    void setIfHideHeaderBar(bool hide) { ifHideHeaderBar_ = hide; }
    bool ifRefreshHidden() const { return ifRefreshHidden_; }
    void setIfRefreshHidden(bool hidden) { ifRefreshHidden_ = hidden; }
    bool ifLight() const { return ifLight_; }
    void setIfLight(bool light) { ifLight_ = light; }
    const platform::Rect& viewFrame() const { return viewFrame_; }
    void setViewFrame(const platform::Rect& frame) { viewFrame_ = frame; }
    // What the opener hands the page (the after-call page's complaint record: a
    // std::shared_ptr<VoipFeedbackInfo>); commands look for the type they expect.
    const std::any& relatedObject() const { return relatedObject_; }
    void setRelatedObject(std::any object) { relatedObject_ = std::move(object); }

private:
    std::shared_ptr<CommonHeaderBar> headerBar_;
    WebViewAction startLoadAction_, finishLoadAction_;
    WebViewFailure failedLoadAction_;
    std::optional<platform::Color> bgColor_;
    std::shared_ptr<ZVHeaderButton> refreshButton_;
    bool isPelham_ = false;
    bool ifHideHeaderBar_ = false;
    bool ifRefreshHidden_ = false;
    bool ifLight_ = false;
    std::shared_ptr<CommonWebView> commonWebView_;
    std::string url_string_;
    std::optional<std::string> header_title_;
    std::string file_name_;
    std::any relatedObject_;
    platform::Rect viewFrame_;
};
