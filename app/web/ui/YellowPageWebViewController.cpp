/*
 * Shows a web page behind three exclusive states: loading, page and reload prompt. loadView()
 * builds the views for all of them, so it must run before any load callback. A starting load shows
 * the prompt and starts a timer; the page is revealed by whichever comes second, the timer or the
 * end of the load, and a failure shows the reload prompt instead. Each link passes through
 * webViewShouldStartLoad(), which takes some kinds away from the web view. Timers, buttons and
 * script or save results hold the page weakly, since they can fire after it is gone.
 */
#include "app/web/ui/YellowPageWebViewController.h"

#include <cmath>

#include "app/foundation/AppConfiguration.h"
#include "app/uikit/FunctionUtility.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/skin/SkinHandler.h"
#include "app/uikit/skin/WithSkin.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "app/uikit/controls/ZVHeaderButton.h"
#include "app/uikit/AppContext.h"
#include "app/web/ui/FennickWebHandler.h"
#include "app/web/ScriptLiteral.h"
#include "app/web/Tamarack.h"
#include "app/web/WebPagesState.h"
#include "app/web/WebAlertsClient.h"
#include "app/web/WebCallsClient.h"
#include "app/web/WebPictureSaver.h"
#include "platform/dispatch/Queue.h"
#include "platform/dispatch/Timer.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/URLOpener.h"
#include "platform/web/WebView.h"

using platform::Rect;

namespace {

const char kYellowPageRotationKey[] = "rotationAnimation";
constexpr auto kRevealDelay = std::chrono::milliseconds(500);

std::string text(const std::string& key) { return platform::Localization::localizedString(key, ""); }

platform::Color skinColor(const std::string& name) {
    return ZVDialerResourceManager::sharedManager().getUIColorFromNumberString(name);
}

// compare() clips to the length of s, so a string shorter than the prefix gives false rather than
// an error.
bool startsWith(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

// Gives one part more than there are separators, empty parts included: "a--b" split at "--" gives
// "a" and "b", and a string without the separator comes back whole. The separator must not be
// empty, or the loop would never advance.
std::vector<std::string> splitAll(const std::string& s, const std::string& sep) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t at = s.find(sep, start);
        if (at == std::string::npos) break;
        parts.push_back(s.substr(start, at - start));
        start = at + sep.size();
    }
    parts.push_back(s.substr(start));
    return parts;
}

// The cancelled code is accepted with either sign, besides the error's own kind.
bool isYellowPageCancellation(const platform::WebError& error) {
    return error.kind == platform::WebError::Kind::Cancelled || error.code == platform::WebError::kCancelledCode ||
           error.code == -platform::WebError::kCancelledCode;
}

}  // namespace

// The alert that asks before a telephone link places its call.
class YellowPageWebViewController::CallConfirmation : public platform::AlertViewDelegate {
public:
    explicit CallConfirmation(std::string number) : number_(std::move(number)) {}
    void alertViewClickedButtonAtIndex(platform::AlertView&, int index) override {
        // Index 0 is the Cancel button and index 1 is Call, the single extra title passed in
        // askToCall().
        if (index == 1) platform::Client<WebCallsClient>::get().placeCall(number_, kCallSource);
    }

private:
    std::string number_;
};

YellowPageWebViewController::YellowPageWebViewController() = default;

// The handler was given the base's web view and this page, so it is released here, before the base
// is torn down.
YellowPageWebViewController::~YellowPageWebViewController() {
    if (delayTimer_) delayTimer_->invalidate();
    webviewHandler_.reset();
}

void YellowPageWebViewController::loadView() {
    FennickWebViewController::loadView();
    auto root = view();
    const double width = screenWidth();
    // Chooses between two sets of vertical offsets for the prompts: a 568-point screen puts the
    // help picture at 73, a 480-point screen at 44.5.
    const bool tall = screenHeight() > 500;
    std::weak_ptr<platform::Responder> weak = weak_from_this();
    // Turns a member function into a button action that does nothing once the page is gone. The
    // page owns the buttons, so a strong capture would form a cycle.
    auto call = [weak, this](void (YellowPageWebViewController::*member)()) {
        return [weak, this, member] {
            if (!weak.expired()) (this->*member)();
        };
    };
    // The page's own back and close buttons lie over the standard header.
    gobackBtn_ = PageHeader::button(SkinHost(this), {.frame = Rect(0, 0, 50, 45),
                                                     .style = "default_backButton_style",
                                                     .action = call(&YellowPageWebViewController::gobackBtnPressed)});
    root->addSubview(gobackBtn_);

    // Stays hidden until the user has gone back once within the web history; gobackBtnPressed()
    // then shows it.
    shutDownBtn_ = PageHeader::button(SkinHost(this), {.frame = Rect(40, 0, 40, 45),
                                                       .style = "",
                                                       .action = call(&YellowPageWebViewController::shutDownPressed),
                                                       .hidden = true});
    auto closeLabel = std::make_shared<platform::Label>(Rect(0, 0, 40, 45));
    closeLabel->setText("关闭");
    closeLabel->setFont(platform::Font::systemFont(17));
    closeLabel->setTextAlignment(platform::TextAlignment::Center);
    closeLabel->setBackgroundColor(platform::Color::clearColor());
    WithSkin::setSkinStyleWithHostForStyle(*closeLabel, SkinHost(this), std::string("defaultUILabel_style"));
    shutDownBtn_->addSubview(closeLabel);
    root->addSubview(shutDownBtn_);

    // The web area stays out of sight until reveal() gives it its frame and shows it.
    webViewArea()->setHidden(true);
    webViewArea()->setBackgroundColor(platform::Color::whiteColor());
    WebPagesState::setLastWebView(web_view());
    wait_indicator()->setHidden(true);
    setHeaderTitle("");

    auto& skin = ZVDialerResourceManager::sharedManager();
    const Rect contentFrame(0, headerBarHeight(), width, heightAdaptedToScreen(415));
    reloadView_ = std::make_shared<platform::View>(contentFrame);
    reloadView_->setBackgroundColor(skinColor("yellow_page_reload_bg_color"));
    reloadView_->setHidden(true);
    imageView_ = std::make_shared<platform::ImageView>(Rect(0, tall ? 73 : 44.5, width, 176));
    imageView_->setImage(skin.getImageByName("yellow_page_help@2x.png"));
    // Wider screens centre the picture rather than stretch it.
    imageView_->setContentMode(platform::ContentMode::ScaleAspectFit);
    reloadView_->addSubview(imageView_);
    wifiView_ = std::make_shared<platform::ImageView>(Rect(width / 2 - 20, tall ? 276.5 : 236.5, 39.5, 39.5));
    wifiView_->setImage(skin.getImageByName("yellow_page_wifi@2x.png"));
    reloadView_->addSubview(wifiView_);
    reloadLabel_ = std::make_shared<platform::Label>(Rect(0, tall ? 330.5 : 280, width, 25));
    reloadLabel_->setText(text("reset_net_prompt"));
    reloadLabel_->setTextAlignment(platform::TextAlignment::Center);
    reloadLabel_->setFont(platform::Font::systemFont(12));
    reloadLabel_->setBackgroundColor(platform::Color::clearColor());
    reloadLabel_->setTextColor(skinColor("yellow_page_reload_text_color"));
    reloadView_->addSubview(reloadLabel_);
    const Rect buttonFrame(width / 2 - 54.5, tall ? 368 : 317.5, 109, 35);
    reloadBtn_ = std::make_shared<platform::Button>(buttonFrame);
    reloadBtn_->setTitle(text("reload_yellow_page"), platform::ControlState::Normal);
    reloadBtn_->titleLabel()->setFont(platform::Font::systemFont(12));
    reloadBtn_->setTitleColor(skinColor("yellow_page_reload_btn_text_color"), platform::ControlState::Normal);
    platform::Color buttonColor = skinColor("yellow_page_reload_btn_bg_color");
    reloadBtn_->setBackgroundColor(buttonColor);
    reloadBtn_->setBackgroundImage(FunctionUtility::imageWithColorWithFrame(buttonColor, Rect(0, 0, 109, 35)),
                                   platform::ControlState::Normal);
    reloadBtn_->setCornerRadius(5);
    reloadBtn_->setClipsToBounds(true);
    reloadBtn_->addAction(
        [weak, this](platform::Control&, const platform::Event*) {
            if (!weak.expired()) loadURL();
        },
        platform::ControlEvents::TouchUpInside);
    reloadView_->addSubview(reloadBtn_);
    root->addSubview(reloadView_);

    loadingView_ = std::make_shared<platform::View>(contentFrame);
    loadingView_->setBackgroundColor(skinColor("yellow_page_reload_bg_color"));
    loadingView_->setHidden(true);
    loadingDissy_ = std::make_shared<platform::ImageView>(Rect(width / 2 - 16.5, tall ? 135 : 120, 33, 33));
    loadingDissy_->setImage(skin.getImageByName("loading_circle@2x.png"));
    loadingView_->addSubview(loadingDissy_);
    loadingLabel_ = std::make_shared<platform::Label>(Rect(0, tall ? 180 : 165, width, 25));
    loadingLabel_->setText(text("Loading..."));
    loadingLabel_->setTextAlignment(platform::TextAlignment::Center);
    loadingLabel_->setFont(platform::Font::systemFont(12));
    loadingLabel_->setBackgroundColor(platform::Color::clearColor());
    loadingLabel_->setTextColor(skinColor("yellow_page_loading_text_color"));
    loadingView_->addSubview(loadingLabel_);
    root->addSubview(loadingView_);

    // shared_from_this() needs a page already owned by a shared_ptr, so the view must not be
    // loaded from a constructor. The base's loadView() has to come first, since the handler takes
    // its web view.
    webviewHandler_ = std::make_unique<FennickWebHandler>(
        web_view(), std::static_pointer_cast<platform::ViewController>(shared_from_this()), this);
    webviewHandler_->registerHandler();
}

void YellowPageWebViewController::viewWillAppear(bool animated) {
    FennickWebViewController::viewWillAppear(animated);
    if (auto navigation = navigationController()) {
        // A back swipe would pop the page directly and bypass gobackBtnPressed(), which walks the
        // web history first.
        if (auto pop = navigation->interactivePopGestureRecognizer()) pop->setEnabled(false);
    }
}

void YellowPageWebViewController::viewDidAppear(bool animated) {
    FennickWebViewController::viewDidAppear(animated);
    platform::Client<WebAlertsClient>::get().checkShowAlert();
}

void YellowPageWebViewController::loadURL() { FennickWebViewController::loadURL(); }

// A missing web view or an empty address counts as the index. The comparison is exact, so
// "index.html?x=1" does not match. reveal() uses the answer to choose the height.
bool YellowPageWebViewController::isAtIndex() const {
    const std::string current = web_view() ? web_view()->currentURL() : std::string();
    return current.empty() || current == AppConfiguration::yellowPageBaseUrl() + "index.html";
}

void YellowPageWebViewController::gobackBtnPressed() {
    auto web = web_view();
    // With no web view, no history, or the city index showing, there is nothing to step back to
    // inside the page, so the whole page closes.
    if (!web || web->currentURL() == AppConfiguration::yellowPageBaseUrl() + "indexCity.html" || !web->canGoBack()) {
        shutDownPressed();
        return;
    }
    // Ends a load in flight before stepping back. If that is reported as a cancellation,
    // webViewDidFailLoad() ignores it, so no reload prompt appears.
    web->stopLoading();
    web->goBack();
    shutDownBtn_->setHidden(false);
}

void YellowPageWebViewController::shutDownPressed() {
    if (auto navigation = AppContext::get().navigationController()) navigation->popViewController(true);
}

// One full turn, 2π radians, takes one second and repeats without end, so showPage() and
// showReload() must remove it.
void YellowPageWebViewController::beginLoadingAnimation() {
    platform::LayerAnimation spin;
    spin.keyPath = "transform.rotation.z";
    spin.toValue = static_cast<float>(M_PI * 2);
    spin.duration = 1;
    spin.repeatCount = platform::LayerAnimation::kRepeatForever;
    loadingDissy_->addAnimation(spin, kYellowPageRotationKey);
}

// This method, showPage() and showReload() each set all three areas, so exactly one is visible
// whatever was shown before.
void YellowPageWebViewController::showLoading() {
    webViewArea()->setHidden(true);
    reloadView_->setHidden(true);
    loadingView_->setHidden(false);
    beginLoadingAnimation();
}

void YellowPageWebViewController::showPage() {
    webViewArea()->setHidden(false);
    reloadView_->setHidden(true);
    loadingView_->setHidden(true);
    loadingDissy_->removeAllAnimations();
}

void YellowPageWebViewController::showReload() {
    webViewArea()->setHidden(true);
    reloadView_->setHidden(false);
    loadingView_->setHidden(true);
    loadingDissy_->removeAllAnimations();
}

// The height is worked out at each reveal because it depends on the address now showing. With an
// application frame of 548, a header of 64 and an offset of 20 it is 504, and 454 on the index
// page.
void YellowPageWebViewController::reveal() {
    showPage();
    double height = applicationFrameHeight() - headerBarHeight() + headerBarTopOffset();
    if (isAtIndex()) height -= 50;
    webViewArea()->setFrame(Rect(0, headerBarHeight(), screenWidth(), height));
}

void YellowPageWebViewController::webViewDidStartLoad(platform::WebView&) {
    showLoading();
    // Both flags and the timer belong to one load. Unless the old timer is cancelled, it could
    // fire early in the new load and cut its half second short.
    loadFinished_ = false;
    delayElapsed_ = false;
    if (delayTimer_) delayTimer_->invalidate();
    std::weak_ptr<platform::Responder> weak = weak_from_this();
    delayTimer_ = platform::Timer::scheduled(kRevealDelay, false, [this, weak](platform::Timer&) {
        if (!weak.expired()) webViewDidFinishLoadDelay();
    });
}

// Half of the pair with webViewDidFinishLoad(). A load done after 200 ms only sets loadFinished_,
// and this call reveals it at 500 ms; a load done after 900 ms finds delayElapsed_ set and reveals
// itself. A load that failed without finishing leaves loadFinished_ false, so the timer does not
// cover the reload prompt.
void YellowPageWebViewController::webViewDidFinishLoadDelay() {
    if (loadFinished_) reveal();
    delayElapsed_ = true;
}

void YellowPageWebViewController::webViewDidFinishLoad(platform::WebView& webView) {
    setHasLoaded(true);
    // The title the base already knows wins; otherwise the document is asked for its own.
    if (!web_title().empty()) {
        setHeaderTitle(web_title());
    } else {
        std::weak_ptr<platform::Responder> weak = weak_from_this();
        webView.evaluateScript("document.title", [this, weak](const std::optional<std::string>& title) {
            // The script answers later, so the page may be gone or web_title() may have been
            // filled meanwhile, and that title must not be overwritten.
            if (weak.expired() || !title || title->empty() || !web_title().empty()) return;
            setHeaderTitle(*title);
        });
    }
    if (delayElapsed_) reveal();
    loadFinished_ = true;
}

void YellowPageWebViewController::webViewDidFailLoad(platform::WebView&, const platform::WebError& error) {
    // A cancelled load keeps the current view and the loaded mark as they are.
    if (isYellowPageCancellation(error)) return;
    setHasLoaded(false);
    showReload();
}

// Returning true lets the web view load the link; false means it was handled or dropped here. The
// address is split at its first colon, so "tel:123" gives "tel" and "123", and an address without
// a colon goes to the web view.
bool YellowPageWebViewController::webViewShouldStartLoad(platform::WebView& webView,
                                                         const platform::URLRequest& request, platform::NavigationType,
                                                         bool mainFrame) {
    const std::string& url = request.url;
    const size_t colon = url.find(':');
    if (colon == std::string::npos) return true;
    const std::string scheme = url.substr(0, colon);
    const std::string rest = url.substr(colon + 1);
    // Only the main document of one of the application's own pages may call or save.
    const bool trusted = mainFrame && Tamarack::isTrustedPage(webView.currentURL());

    // The web view never loads a telephone link. One that is empty, or comes from a frame or page
    // that may not call, is dropped without a message.
    if (scheme == "tel") {
        if (trusted && !rest.empty()) askToCall(rest);
        return false;
    }
    if (scheme == "http") {
        const std::string prefix = "//" + AppConfiguration::mapHost();
        // The character after the host must end it. For a host "abc", "//abc", "//abc/x" and
        // "//abc:80" match, but "//abcd" does not. The length test comes first so that the index
        // stays inside the string.
        if (startsWith(rest, prefix) &&
            (rest.size() == prefix.size() || std::string("/?#:").find(rest[prefix.size()]) != std::string::npos)) {
            // When the system does not open the map link, the web view loads it instead.
            return !platform::URLOpener::openURL(url);
        }
        return true;
    }
    if (scheme == "pic") return handlePictureLink(rest, trusted);
    return true;
}

void YellowPageWebViewController::askToCall(const std::string& number) {
    // The alert holds its delegate weakly, so the page keeps the object alive. If the page goes
    // away while the alert is open, its answer places no call.
    callConfirmation_ = std::make_shared<CallConfirmation>(number);
    auto alert = std::make_shared<platform::AlertView>(number, "", callConfirmation_, text("Cancel"),
                                                       std::vector<std::string>{text("Call")});
    alert->show();
}

// Cuts the picture address and the callback name out of the link: "//x?url=A&callback=done" gives
// "A" and "done". Each separator must occur exactly once in the text being split, so an address
// that itself contains "url=" makes three parts; such links return true and go to the web view.
bool YellowPageWebViewController::handlePictureLink(const std::string& rest, bool trusted) {
    auto parts = splitAll(rest, "url=");
    if (parts.size() != 2) return true;
    auto inner = splitAll(parts[1], "&callback=");
    if (inner.size() != 2) return true;
    // The name is later joined unescaped into a script, so only a plain function name may be
    // stored in funcStr_.
    if (!trusted || !isPageFunctionName(inner[1])) return false;
    funcStr_ = inner[1];
    savePicture(inner[0]);
    return false;
}

void YellowPageWebViewController::savePicture(const std::string& address) {
    std::weak_ptr<platform::Responder> weak = weak_from_this();
    WebPictureSaver::save(address, [weak, this](const std::optional<std::string>& error) {
        if (!weak.expired()) imageDidFinishSavingWithError(error);
    });
}

// No error means success: for a callback "done" the page runs "done(true)", and after a failure
// "done(false)". The user sees an alert in both cases; it has one button and no delegate, as
// nothing depends on the answer.
void YellowPageWebViewController::imageDidFinishSavingWithError(const std::optional<std::string>& error) {
    const std::string message = text(error ? "save_image_failed" : "save_image_succeed");
    if (funcStr_ && web_view()) web_view()->evaluateScript(*funcStr_ + (error ? "(false)" : "(true)"), nullptr);
    auto alert = std::make_shared<platform::AlertView>(message, "", std::weak_ptr<platform::AlertViewDelegate>(),
                                                       text("Ok"), std::vector<std::string>{});
    alert->show();
}
