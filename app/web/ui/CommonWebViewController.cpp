/*
 * Runs a page made of a header bar and a CommonWebView, and acts as the web view's delegate.
 * Values set before the view exists are kept in fields and applied by viewDidLoad, which builds
 * the header, then the web area, and then starts the load. After that, the start, finish and
 * failure callbacks switch the web area between circle, page and prompt, and pass the event on to
 * the optional actions.
 */
#include "app/web/ui/CommonWebViewController.h"

#include "app/foundation/AppConfiguration.h"
#include "app/foundation/usage/DialerUsageRecord.h"
#include "app/presentation/PelhamManager.h"
#include "app/presentation/PresentationSystem.h"
#include "app/uikit/Navigator.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/controls/PageHeader.h"
#include "app/uikit/controls/ZVHeaderButton.h"
#include "app/uikit/skin/SkinHandler.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "app/web/ui/CommonWebView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"

using platform::Rect;

namespace {

// The title colour of the page's labels: "textColor_color" of "defaultUILabel_style".
platform::Color refreshTitleColor() {
    auto& skins = ZVDialerResourceManager::sharedManager();
    // A skin without this style passes on no colour string, and the resource manager's colour for
    // that case is used.
    auto style = skins.getPropertyDicByStyle("defaultUILabel_style");
    return skins.getUIColorFromNumberString(style ? ZVDialerResourceManager::styleString(*style, "textColor_color")
                                                  : std::nullopt);
}

// The kind or the code may mark a cancellation, and the code is accepted with either sign.
bool isCancellation(const platform::WebError& error) {
    return error.kind == platform::WebError::Kind::Cancelled || error.code == platform::WebError::kCancelledCode ||
           error.code == -platform::WebError::kCancelledCode;
}

}  // namespace

// The web view was given a plain pointer to this page and may outlive it if someone else holds it.
// The pointer is cleared only if it is still this page's, so a delegate set later stays in place.
CommonWebViewController::~CommonWebViewController() {
    if (commonWebView_ && commonWebView_->web_view()->delegate() == this)
        commonWebView_->web_view()->setDelegate(nullptr);
}

void CommonWebViewController::setStatusBarFromSkin() {
    platform::Value v = ZVDialerResourceManager::sharedManager().getResourceNameByStyle("statusBar_isDefaultStyle");
    // The skin may give the value as the text "1" or as the number 1; anything else, a missing
    // value included, means light content.
    bool dark = (v.isString() && v.stringValue() == "1") || (v.isNumber() && v.intValue() == 1);
    platform::Application::sharedApplication().setStatusBarStyle(dark ? platform::StatusBarStyle::Default
                                                                      : platform::StatusBarStyle::LightContent);
}

void CommonWebViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    platform::Application::sharedApplication().setStatusBarStyle(platform::StatusBarStyle::Default);
    auto root = view();
    root->setBackgroundColor(platform::Color::whiteColor());
    const double width = screenWidth(), top = headerBarTopOffset(), headerHeight = headerBarHeight();

    headerBar_ = CommonHeaderBar::initWithFrame(Rect(0, 0, width, top + 45), header_title_);
    // This shared_ptr points at the page's delegate part but shares ownership with the page
    // itself, so no second owner tries to delete the object.
    headerBar_->setDelegate(std::shared_ptr<CommonHeaderBarProtocol>(shared_from_this(), this));
    // A colour set by the caller wins over the skin's background picture.
    if (bgColor_) {
        headerBar_->setBackgroundColor(*bgColor_);
    } else if (auto style = ZVDialerResourceManager::sharedManager().getPropertyDicByStyle("defaultHeaderView_style")) {
        auto it = style->find("backgroundImage");
        if (it != style->end() && it->second.isString()) {
            if (auto image = ZVDialerResourceManager::getImage(it->second.stringValue()))
                headerBar_->setBackgroundColor(platform::Color::colorWithPatternImage(image));
        }
    }
    root->addSubview(headerBar_);

    // The page's view holds the button, so the action keeps only a weak pointer to the page and
    // does not prolong its life. `this` is used only after the check that the page still exists.
    std::weak_ptr<platform::Responder> weak = weak_from_this();
    refreshButton_ = PageHeader::button(SkinHost(root), {.frame = Rect(width - 50, 0, 50, 45),
                                                         .title = "J",
                                                         .style = "",
                                                         .action =
                                                             [this, weak] {
                                                                 if (!weak.expired()) reload();
                                                             },
                                                         .fontSize = 24,
                                                         .fontName = "iPhoneIcon3",
                                                         .titleColour = refreshTitleColor()});
    refreshButton_->setHidden(ifRefreshHidden_);
    headerBar_->addSubview(refreshButton_);

    double webTop = headerHeight;
    double height = screenHeight() - headerHeight;
    if (ifHideHeaderBar_) {
        headerBar_->setHidden(true);
        webTop = 0;
    }
    // Only the height of viewFrame_ matters here; the width stays that of the screen. With a
    // height of 400 and a header of 65 the web area gets 335, or the full 400 when the header is
    // hidden.
    if (viewFrame_.size.height != 0) height = viewFrame_.size.height - webTop;
    commonWebView_ = CommonWebView::initWithFrameAndIfPelham(Rect(0, webTop, width, height), isPelham_);
    // Set before anything loads, or the start of the first load could be missed and the circle
    // would not show.
    commonWebView_->web_view()->setDelegate(this);
    // load() skips a missing address but would request an empty one, so an empty string is turned
    // into none.
    commonWebView_->setUrl_string(url_string_.empty() ? std::nullopt : std::optional<std::string>(url_string_));
    root->addSubview(commonWebView_);

    // A file name takes precedence: with both set, the address is not loaded here.
    if (!file_name_.empty()) {
        commonWebView_->loadFile(file_name_);
    } else {
        commonWebView_->loadURL();
    }
    // Needs the header and the refresh button, so it comes after both. It also replaces the status
    // bar style chosen at the top of this method.
    setHeaderBarLight(ifLight_);
    onDataCount();
}

// Like the two setters below, this may be called before the view loads: the value is kept, and
// viewDidLoad applies it.
void CommonWebViewController::setHeaderBarBackgroundColor(const platform::Color& color) {
    bgColor_ = color;
    if (headerBar_) headerBar_->setBackgroundColor(color);
}

void CommonWebViewController::setRefreshButton(bool hidden) {
    ifRefreshHidden_ = hidden;
    if (refreshButton_) refreshButton_->setHidden(hidden);
}

// The status bar belongs to the whole application and changes at once, even if this page has not
// built its view yet.
void CommonWebViewController::setHeaderBarLight(bool light) {
    ifLight_ = light;
    if (headerBar_) headerBar_->setLight(light);
    if (light) {
        platform::Application::sharedApplication().setStatusBarStyle(platform::StatusBarStyle::LightContent);
        if (refreshButton_)
            refreshButton_->setTitleColor(platform::Color::whiteColor(), platform::ControlState::Normal);
    } else {
        setStatusBarFromSkin();
        if (refreshButton_) refreshButton_->setTitleColor(refreshTitleColor(), platform::ControlState::Normal);
    }
}

// Before the view loads the address is just kept for viewDidLoad. Afterwards it must reach the web
// area before reloadURL(), which loads whatever address is stored there.
void CommonWebViewController::reloadUrl(const std::string& url) {
    url_string_ = url;
    if (!commonWebView_) return;
    commonWebView_->setUrl_string(url);
    commonWebView_->reloadURL();
}

void CommonWebViewController::reload() {
    if (commonWebView_) commonWebView_->reload();
}

void CommonWebViewController::reloadFile(const std::string& fileName) {
    file_name_ = fileName;
    if (commonWebView_) commonWebView_->loadFile(fileName);
}

void CommonWebViewController::leftButtonAction() {
    // Fetched before the pop, since the page no longer belongs to the navigation controller
    // afterwards.
    auto navigation = navigationController();
    if (!navigation) return;
    navigation->popViewController(true);
    // After the pop this is the page that comes into view. The root page gets the skin's status
    // bar back, because this page may have changed it.
    auto top = navigation->topViewController();
    if (top && Navigator::shows<route::Root>(*top)) setStatusBarFromSkin();
}

void CommonWebViewController::onDataCount() {
    // Only an exact match counts. The call comes from viewDidLoad, so later reloads, or an address
    // set by reloadUrl(), add nothing to the count.
    if (url_string_ != AppConfiguration::activityMarketUrl()) return;
    DialerUsageRecord::recordpathValues("EV_ACTIVITY_MARKET_ENTER_ALL", platform::Value::Dictionary{{"count", 1}});
}

bool CommonWebViewController::webViewShouldStartLoad(platform::WebView&, const platform::URLRequest&,
                                                     platform::NavigationType, bool) {
    return true;
}

void CommonWebViewController::webViewDidStartLoad(platform::WebView& webView) {
    // The flag is used up here, so the circle appears once for each load that was asked for. When
    // the user follows a link inside the page, the old page stays visible until the new one
    // arrives.
    if (commonWebView_ && commonWebView_->needLoad()) {
        commonWebView_->showLoading();
        commonWebView_->setNeedLoad(false);
    }
    if (startLoadAction_) startLoadAction_(webView);
}

void CommonWebViewController::webViewDidFinishLoad(platform::WebView& webView) {
    // Once a page has loaded, further finishes, such as those of followed links, end here and do
    // not reach finishLoadAction_ until a reload clears the flag.
    if (!commonWebView_ || commonWebView_->hasLoaded()) return;
    if (isPelham_)
        if (auto ps = PelhamManager::sharedPSInstance()) ps->webPageLoadedWithUrl(url_string_);
    commonWebView_->setHasLoaded(true);
    // A title given by the caller is kept; only without one does the document's own title go into
    // the header.
    if (!header_title_ || header_title_->empty()) {
        std::weak_ptr<platform::Responder> weak = weak_from_this();
        webView.evaluateScript("document.title", [this, weak](const std::optional<std::string>& title) {
            // The answer may arrive after the page is gone, so the weak pointer is checked before
            // any member is touched. An empty title leaves the header as it is.
            if (weak.expired() || !title || title->empty() || !headerBar_) return;
            headerBar_->setHeaderTitle(*title);
        });
    }
    commonWebView_->showPage();
    if (finishLoadAction_) finishLoadAction_(webView);
}

void CommonWebViewController::webViewDidFailLoad(platform::WebView& webView, const platform::WebError& error) {
    // A cancelled load changes neither the flag nor the display, so no reload prompt covers the
    // page; failedLoadAction_ still hears of it.
    if (commonWebView_ && !isCancellation(error)) {
        // Lets the prompt's button work: its loadURL() would otherwise stop at the check for a
        // finished load.
        commonWebView_->setHasLoaded(false);
        // A link refused by policy is not a network fault, so its prompt has its own text and
        // hides the wifi picture.
        if (error.code == platform::WebError::kInterruptedByPolicyCode) {
            commonWebView_->showReloadWithText(kBlockedLinkText);
        } else {
            commonWebView_->showReload();
        }
    }
    if (failedLoadAction_) failedLoadAction_(webView, error);
}
