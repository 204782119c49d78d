/*
 * Builds three stacked layers of the same size, for the page, the loading circle and the reload
 * prompt, and keeps one of them visible by hiding the other two. Loads of an address go through
 * load(), which hasLoaded_ blocks once a page is in. That flag is set by the owner when a load
 * finishes, while needLoad_ asks the owner to show the circle when the next load starts.
 */
#include "app/web/ui/CommonWebView.h"

#include <cmath>

#include "app/presentation/PelhamManager.h"
#include "app/presentation/PresentationSystem.h"
#include "app/uikit/FunctionUtility.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/web/WebView.h"

using platform::Rect;

namespace {

const char kRotationKey[] = "rotationAnimation";

// y grows downwards, so a positive `by` lifts the view and a negative one lowers it again.
void moveUp(platform::View& view, double by) {
    Rect f = view.frame();
    f.origin.y -= by;
    view.setFrame(f);
}

}  // namespace

// Leaves the view without its children; the factory functions call build() afterwards.
CommonWebView::CommonWebView(const Rect& frame) : View(frame) {}

CommonWebView::~CommonWebView() = default;

std::shared_ptr<CommonWebView> CommonWebView::initWithFrame(const Rect& frame) {
    return initWithFrameAndIfPelham(frame, false);
}

std::shared_ptr<CommonWebView> CommonWebView::initWithFrameAndIfPelham(const Rect& frame, bool ifPelham) {
    // build() uses shared_from_this(), which needs a shared_ptr that already owns the view, so it
    // cannot run in the constructor.
    auto view = std::make_shared<CommonWebView>(frame);
    view->build();
    view->ifPelham_ = ifPelham;
    return view;
}

void CommonWebView::build() {
    auto& skin = ZVDialerResourceManager::sharedManager();
    // The children get fixed frames from the size at this moment, and nothing in this class lays
    // them out again.
    const double w = bounds().size.width, h = bounds().size.height;
    setBackgroundColor(platform::Color::whiteColor());

    web_view_ = platform::makeWebView();
    webArea_ = std::make_shared<platform::View>(Rect(0, 0, w, h));
    webArea_->setBackgroundColor(platform::Color::whiteColor());
    addSubview(webArea_);

    // Added after the page area and so drawn above it. It starts hidden, as the prompt does, which
    // leaves the blank page area showing until a load begins.
    loadingView_ = std::make_shared<platform::View>(Rect(0, 0, w, h));
    loadingView_->setHidden(true);
    // 16.5 is half the picture's width: in a view 320 wide it spans 143.5 to 176.5.
    loadingDissy_ = std::make_shared<platform::ImageView>(Rect(w / 2 - 16.5, h / 2 - 40, 33, 33));
    loadingDissy_->setImage(skin.getImageByName("loading_circle@2x.png"));
    loadingView_->addSubview(loadingDissy_);
    addSubview(loadingView_);

    reloadView_ = std::make_shared<platform::View>(Rect(0, 0, w, h));
    reloadView_->setHidden(true);
    wifiView_ = std::make_shared<platform::ImageView>(Rect(w / 2 - 20, h / 2 - 40, 39.5, 39.5));
    wifiView_->setImage(skin.getImageByName("yellow_page_wifi@2x.png"));
    reloadView_->addSubview(wifiView_);

    reloadLabel_ = std::make_shared<platform::Label>(Rect(0, h / 2 + 10, w, 25));
    reloadLabel_->setBackgroundColor(platform::Color::clearColor());
    reloadLabel_->setTextAlignment(platform::TextAlignment::Center);
    reloadLabel_->setFont(platform::Font::systemFont(12));
    reloadLabel_->setText(platform::Localization::localizedString("reset_net_prompt", ""));
    reloadView_->addSubview(reloadLabel_);

    const Rect buttonFrame(w / 2 - 54.5, h / 2 + 40, 109, 35);
    reloadBtn_ = std::make_shared<platform::Button>(buttonFrame);
    reloadBtn_->setTitle(platform::Localization::localizedString("reload_yellow_page", ""),
                         platform::ControlState::Normal);
    reloadBtn_->titleLabel()->setFont(platform::Font::systemFont(12));
    reloadBtn_->setCornerRadius(5);
    reloadBtn_->setClipsToBounds(true);
    platform::Color bg = skin.getUIColorFromNumberString(std::string("yellow_page_reload_btn_bg_color"));
    reloadBtn_->setBackgroundColor(bg);
    reloadBtn_->setBackgroundImage(FunctionUtility::imageWithColorWithFrame(bg, Rect(0, 0, 109, 35)),
                                   platform::ControlState::Normal);
    reloadBtn_->setTitleColor(skin.getUIColorFromNumberString(std::string("yellow_page_reload_btn_text_color")),
                              platform::ControlState::Normal);
    // The view owns the button and the button owns its action, so a strong pointer here would keep
    // the view alive for good.
    std::weak_ptr<CommonWebView> weak = std::static_pointer_cast<CommonWebView>(shared_from_this());
    reloadBtn_->addAction(
        [weak](platform::Control&, const platform::Event*) {
            // loadURL() does nothing once a page has loaded, so the button relies on the owner
            // clearing hasLoaded_ when a load fails.
            if (auto self = weak.lock()) self->loadURL();
        },
        platform::ControlEvents::TouchUpInside);
    reloadView_->addSubview(reloadBtn_);
    addSubview(reloadView_);
}

void CommonWebView::load() {
    // Comes before the check below, so an address that has already loaded is reported again, and a
    // missing one is reported as an empty string.
    if (ifPelham_)
        if (auto ps = PelhamManager::sharedPSInstance()) ps->webPageOpenedWithUrl(url_string_.value_or(""));
    // hasLoaded_ changes only when the owner hears of the finish, so a second call during a
    // running load sends the request again.
    if (!url_string_ || hasLoaded_) return;
    platform::URLRequest request;
    request.url = *url_string_;
    request.cachePolicy = platform::CachePolicy::ReloadIgnoringLocalCache;
    request.timeout = platform::Duration(30);
    web_view_->loadRequest(request);
}

void CommonWebView::loadURL() {
    // Set before load(), so that the flag is ready if the web view announces the start while the
    // request is being handed over.
    needLoad_ = true;
    load();
}

void CommonWebView::reloadURL() {
    needLoad_ = true;
    // Without this, load() would return at its check and the new address would not be fetched.
    hasLoaded_ = false;
    load();
}

// Bypasses load(): url_string_ plays no part and nothing is reported in presentation mode. The web
// view repeats what it has, which may be a page reached by a link.
void CommonWebView::reload() {
    needLoad_ = true;
    hasLoaded_ = false;
    web_view_->reload();
}

// A bad name or an unreadable file returns silently and leaves the display as it was. needLoad_ is
// not touched, so a file does not ask for the loading circle.
void CommonWebView::loadFile(const std::string& fileName) {
    const std::string folder = platform::Files::resourcesDirectory();
    auto path = platform::Files::pathInside(folder, fileName);
    if (!path) return;
    auto html = platform::Files::readTextFile(*path);
    if (!html) return;
    // The closing slash makes the folder the base: "a.css" resolves to a file inside it. Without
    // the slash, the last folder name would be replaced.
    web_view_->loadHTMLString(*html, "file://" + folder + "/");
}

void CommonWebView::beginLoadingAnimation() {
    platform::LayerAnimation spin;
    spin.keyPath = "transform.rotation.z";
    // One full turn per second, repeated until one of the other states removes the animation.
    spin.toValue = static_cast<float>(M_PI * 2);
    spin.duration = 1;
    spin.repeatCount = platform::LayerAnimation::kRepeatForever;
    loadingDissy_->addAnimation(spin, kRotationKey);
}

void CommonWebView::showLoading() {
    webArea_->setHidden(true);
    loadingView_->setHidden(false);
    reloadView_->setHidden(true);
    beginLoadingAnimation();
}

void CommonWebView::showPage() {
    webArea_->setHidden(false);
    loadingView_->setHidden(true);
    reloadView_->setHidden(true);
    loadingDissy_->removeAllAnimations();
}

void CommonWebView::showReload() {
    webArea_->setHidden(true);
    loadingView_->setHidden(true);
    reloadView_->setHidden(false);
    loadingDissy_->removeAllAnimations();
    // hasErrorPageReload_ records that the prompt was rearranged by showReloadWithText(). Only
    // then are text, picture and positions restored; otherwise each call would push the label and
    // button 39.5 further down.
    if (!hasErrorPageReload_) return;
    moveUp(*reloadLabel_, -kErrorPromptLift);
    moveUp(*reloadBtn_, -kErrorPromptLift);
    reloadLabel_->setText(platform::Localization::localizedString("reset_net_prompt", ""));
    wifiView_->setHidden(false);
    hasErrorPageReload_ = false;
}

void CommonWebView::showReloadWithText(const std::string& text) {
    webArea_->setHidden(true);
    loadingView_->setHidden(true);
    reloadView_->setHidden(false);
    loadingDissy_->removeAllAnimations();
    reloadLabel_->setText(text);
    // The text above changes each time, but the lift happens once. In a view 480 high the label
    // goes from y 250 to 210.5, and a second prompt in a row leaves it there.
    if (hasErrorPageReload_) return;
    moveUp(*reloadLabel_, kErrorPromptLift);
    moveUp(*reloadBtn_, kErrorPromptLift);
    wifiView_->setHidden(true);
    hasErrorPageReload_ = true;
}
