#pragma once
// The entry page of the feedback centre: the FAQ web page of the dialler's web host with
// its topic pages, a header icon with an unread badge while replies wait, and a bottom
// button "我要反馈" on topic pages; both open the conversation. Back walks the web
// history before it leaves the page. Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "app/uikit/pages/FennickViewController.h"
#include "platform/web/WebView.h"

namespace platform {
class Button;
class Label;
}  // namespace platform

class CommonWebView;
class HeaderBar;
class ZVHeaderButton;

class UMFeedbackFAQController : public FennickViewController, public platform::WebViewDelegate {
public:
    static constexpr const char* kFaqPath = "/iphone/default/faq/v5160/faq.html";

    UMFeedbackFAQController() : FennickViewController(PageView::Own) {}
    ~UMFeedbackFAQController() override;
    std::string className() const override { return "UMFeedbackFAQController"; }

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    bool webViewShouldStartLoad(platform::WebView&, const platform::URLRequest&, platform::NavigationType,
                                bool mainFrame) override;
    void webViewDidStartLoad(platform::WebView&) override;
    void webViewDidFinishLoad(platform::WebView&) override;
    void webViewDidFailLoad(platform::WebView&, const platform::WebError&) override;

    void loadUrlWithTitle(const std::string& url, const std::string& title);
    void refreshHintLabel();
    void refreshView();
    // The topic's title for a page address, or the text of "Feedback" for the top page.
    std::string getTitleFromUrl(const std::string& url) const;
    void gotoBack() override;
    void askQuestion();

    static std::string faqUrl();

    const std::shared_ptr<CommonWebView>& pelhamWebView() const { return pelhamWebView_; }
    const std::shared_ptr<ZVHeaderButton>& rightIcon() const { return rightIcon_; }
    const std::shared_ptr<platform::Label>& hintLabel() const { return hintLabel_; }
    const std::shared_ptr<platform::Button>& reportButton() const { return reportButton_; }
    const std::shared_ptr<platform::View>& reportShadow() const { return reportShadow_; }
    const std::string& titleString() const { return titleString_; }
    bool isFirstLoad() const { return isFirstLoad_; }

private:
    bool isFirstLoad_ = true;
    std::shared_ptr<ZVHeaderButton> rightIcon_;
    std::shared_ptr<platform::Label> hintLabel_;
    std::shared_ptr<CommonWebView> pelhamWebView_;
    std::string urlString_, titleString_;
    std::shared_ptr<platform::View> reportShadow_;
    std::shared_ptr<platform::Button> reportButton_;
    std::vector<std::string> titleHintArray_, urlTitleArray_;
};
