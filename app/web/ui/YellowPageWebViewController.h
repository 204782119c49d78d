#pragma once
// The page in which every local-services link opens: the base web page with its own back
// and close buttons, a loading prompt with a turning circle shown at least half a second,
// a reload prompt for failed loads, the page commands, and three link kinds handled
// natively: telephone links (after the user confirms the number), map links (to the
// system's maps) and picture-saving links. Main thread only.
#include <memory>
#include <optional>
#include <string>

#include "app/uikit/pages/FennickWebViewController.h"

namespace platform {
class Button;
class ImageView;
class Label;
class Timer;
}  // namespace platform

class FennickWebHandler;
class ZVHeaderButton;

class YellowPageWebViewController : public FennickWebViewController {
public:
    YellowPageWebViewController();
    ~YellowPageWebViewController() override;
    std::string className() const override { return "YellowPageWebViewController"; }
    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

    // Loads the page's own address (the reload button does the same).
    void loadURL();
    void gobackBtnPressed();
    void shutDownPressed();
    bool isAtIndex() const;

    void showLoading();
    void showPage();
    void showReload();
    void beginLoadingAnimation();
    // The photo album's answer for the picture of the last picture link.
    void imageDidFinishSavingWithError(const std::optional<std::string>& error);

    bool webViewShouldStartLoad(platform::WebView&, const platform::URLRequest&, platform::NavigationType,
                                bool mainFrame) override;
    void webViewDidStartLoad(platform::WebView&) override;
    void webViewDidFinishLoad(platform::WebView&) override;
    void webViewDidFailLoad(platform::WebView&, const platform::WebError&) override;
    void webViewDidFinishLoadDelay();

    // The call source of telephone links.
    static constexpr const char* kCallSource = "YellowPage";

    const std::shared_ptr<ZVHeaderButton>& gobackBtn() const { return gobackBtn_; }
    const std::shared_ptr<ZVHeaderButton>& shutDownBtn() const { return shutDownBtn_; }
    const std::shared_ptr<platform::View>& reloadView() const { return reloadView_; }
    const std::shared_ptr<platform::View>& loadingView() const { return loadingView_; }
    const std::shared_ptr<platform::ImageView>& loadingDissy() const { return loadingDissy_; }
    const std::shared_ptr<platform::Button>& reloadBtn() const { return reloadBtn_; }
    const std::optional<std::string>& funcStr() const { return funcStr_; }
    FennickWebHandler* webviewHandler() const { return webviewHandler_.get(); }

private:
    class CallConfirmation;
    void reveal();
    bool handlePictureLink(const std::string& rest, bool trusted);
    void askToCall(const std::string& number);
    void savePicture(const std::string& address);

    std::shared_ptr<ZVHeaderButton> gobackBtn_, shutDownBtn_;
    std::shared_ptr<platform::View> reloadView_, loadingView_;
    std::shared_ptr<platform::ImageView> imageView_, wifiView_, loadingDissy_;
    std::shared_ptr<platform::Label> reloadLabel_, loadingLabel_;
    std::shared_ptr<platform::Button> reloadBtn_;
    std::optional<std::string> funcStr_;
    std::unique_ptr<FennickWebHandler> webviewHandler_;
    std::shared_ptr<CallConfirmation> callConfirmation_;
    // Reveal state of this page: the load finished, and half a second passed since it began.
    bool loadFinished_ = false;
    bool delayElapsed_ = false;
    std::shared_ptr<platform::Timer> delayTimer_;
};
