/*
 * Builds the market banner in one of two layouts and runs its animations. Both builders start from
 * make, which gives the background and the optional divider, and hook up the tap through
 * addButton, which leads to marketActionClicked and from there to the delegate. The plain builder
 * alone sets breath_, and the package builder alone sets the banner and frame views, so the later
 * start, stop and entry methods choose their branch by testing which pointers are filled. Colours
 * come from the skin manager by name, and the view stays registered there for skin changes while
 * it is in a window.
 */
#include "app/account/ui/centre/HeadViewMarketIcon.h"

#include "app/account/ui/centre/base/FrameAnimationView.h"
#include "app/uikit/FunctionUtility.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/controls/BreathingView.h"
#include "app/uikit/skin/WithSkin.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ReviewExemptions.h"

namespace {

platform::Color marketColor(const std::string& name) {
    return ZVDialerResourceManager::sharedManager().getUIColorFromNumberString(name);
}

// The shift is relative to the present frame, so two calls with opposite dy put the view back
// exactly where it was; startAnimation relies on this.
void moveBy(platform::View& view, double dy) {
    auto f = view.frame();
    f.origin.y += dy;
    view.setFrame(f);
}

}  // namespace

// Covers destruction while still registered, when no move out of the window cleared skinRoot_.
// Removal works with the raw pointer because shared_from_this cannot be used in a destructor.
HeadViewMarketIcon::~HeadViewMarketIcon() {
    if (skinRoot_) ZVDialerResourceManager::sharedManager().removeSkinHandlerForView(this);
}

std::shared_ptr<HeadViewMarketIcon> HeadViewMarketIcon::make(double height, bool needLine) {
    const double w = screenWidth();
    auto icon = std::make_shared<HeadViewMarketIcon>(platform::Rect{0, 0, w, height});
    icon->setBackgroundColor(marketColor("personalCenterController_head_view_bg_color"));
    if (needLine) {
        // Half a point is taken off to centre the one-point line: on a 375-point screen it covers
        // x 187 to 188. It is added before the other subviews, so they are drawn over it.
        icon->line_ = std::make_shared<platform::View>(platform::Rect{w / 2 - 0.5, 0, 1, height});
        icon->line_->setBackgroundColor(marketColor("personal_center_headview_line_color"));
        icon->addSubview(icon->line_);
    }
    return icon;
}

// Needs an icon already owned by a shared_ptr, as shared_from_this throws otherwise; that is why
// the builders call it after make and not from a constructor. The handler captures a weak pointer,
// since the icon owns the button and a strong capture stored there would keep both alive for ever.
void HeadViewMarketIcon::addButton(const platform::Rect& frame, platform::View& parent) {
    button_ = std::make_shared<platform::Button>(frame);
    std::weak_ptr<platform::Responder> weak = weak_from_this();
    button_->addTarget(
        shared_from_this(),
        [weak](platform::Control&, const platform::Event*) {
            if (auto self = std::static_pointer_cast<HeadViewMarketIcon>(weak.lock())) self->marketActionClicked();
        },
        platform::ControlEvents::TouchUpInside);
    parent.addSubview(button_);
}

std::shared_ptr<HeadViewMarketIcon> HeadViewMarketIcon::initForNormalNeedLine(bool needLine) {
    const double w = screenWidth();
    auto icon = make(kNormalHeight, needLine);
    icon->breath_ = BreathingView::initWithFrame({0, 0, w, kNormalHeight}, 27, 22, 20, marketColor("zv_color_red_500"));
    icon->addSubview(icon->breath_);
    // Button and sign share this square in the coordinates of breath_, their parent, so they move
    // and fade with it in the entry animation. With a corner radius of 20, half the side, both
    // become circles; at width 375 the square starts at x 167.5.
    const platform::Rect round{w / 2 - 20, 7, 40, 40};
    icon->addButton(round, *icon->breath_);
    // The button is nearly transparent, so the black highlight image shows only as a slight
    // darkening of the circle beneath it.
    icon->button_->setAlpha(0.1);
    icon->button_->setCornerRadius(20);
    icon->button_->setClipsToBounds(true);
    icon->button_->setBackgroundImage(FunctionUtility::imageWithColor(marketColor("zv_color_black")),
                                      platform::ControlState::Highlighted);
    auto gift = std::make_shared<platform::Label>(round);
    gift->setText("礼");
    gift->setTextAlignment(platform::TextAlignment::Center);
    gift->setFont(platform::Font::systemFont(22));
    gift->setTextColor(marketColor("zv_color_white"));
    gift->setBackgroundColor(platform::Color::clearColor());
    gift->setCornerRadius(20);
    gift->setClipsToBounds(true);
    // The sign is added after the button and lies on top of it, so it must let touches through or
    // it would take the taps.
    gift->setUserInteractionEnabled(false);
    platform::ReviewExemptions::exempt(gift, platform::kReviewOverlay,
                                       "the design draws the 22-point white gift sign on the pulsing red circle of its "
                                       "button");
    icon->breath_->addSubview(gift);
    WithSkin::setSkinStyleWithHostForStyle(*icon, icon, std::string());
    return icon;
}

std::shared_ptr<HeadViewMarketIcon> HeadViewMarketIcon::initForPushNeedLine(bool needLine,
                                                                            const std::vector<ImagePtr>& frames,
                                                                            const ImagePtr& banner) {
    const double w = screenWidth();
    auto icon = make(kPushHeight, needLine);
    // The banner ends at y 123, inside the 135-point view. It can be null and the frame list
    // empty: the factory passes both so when it gets no package folder.
    icon->bannerMarketView_ = std::make_shared<platform::ImageView>(platform::Rect{w / 2 - 115, 33, 230, 90});
    icon->bannerMarketView_->setImage(banner);
    icon->bannerMarketView_->setContentMode(platform::ContentMode::ScaleAspectFit);
    icon->bannerMarketView_->setCornerRadius(4);
    icon->bannerMarketView_->setClipsToBounds(true);
    icon->addSubview(icon->bannerMarketView_);
    icon->gifMarketView_ = std::make_shared<FrameAnimationView>(platform::Rect{w / 2 - 27, 0, 54, 54});
    icon->gifMarketView_->setAnimationImages(frames);
    // The duration covers one whole round, so it grows with the number of frames to keep the pace:
    // 10 frames give 0.8 s, none give 0.
    icon->gifMarketView_->setAnimationDuration(kFrameSeconds * static_cast<double>(frames.size()));
    icon->gifMarketView_->startAnimating();
    platform::ReviewExemptions::exempt(
        icon->gifMarketView_, platform::kReviewOverlay,
        "the design puts the 54 x 54 animated icon at (w/2 - 27, 0), over the top of the 230 x 90 banner at y 33");
    icon->addSubview(icon->gifMarketView_);
    // Added last and as high as the whole view, so a tap on the animated icon above the banner
    // counts as well as one on the banner itself.
    icon->addButton({w / 2 - 115, 0, 230, kPushHeight}, *icon);
    WithSkin::setSkinStyleWithHostForStyle(*icon, icon, std::string());
    return icon;
}

// skinRoot_ records the registration, so a move straight from one window to another neither
// registers twice nor drops the handler.
void HeadViewMarketIcon::didMoveToWindow() {
    auto& skins = ZVDialerResourceManager::sharedManager();
    if (window() && !skinRoot_) {
        skins.addSkinHandlerForView(std::static_pointer_cast<platform::View>(shared_from_this()));
        skinRoot_ = true;
    } else if (!window() && skinRoot_) {
        skins.removeSkinHandlerForView(this);
        skinRoot_ = false;
    }
}

void HeadViewMarketIcon::startBreath() {
    if (breath_) breath_->startBreath();
}

void HeadViewMarketIcon::stopBreath() {
    if (breath_) breath_->stopBreath();
    if (gifMarketView_) gifMarketView_->stopAnimating();
}

// The start state is set outside the animation: 8 points higher and transparent. The animated
// block then undoes the shift, so the banner goes from y 33 to 25 and back to 33. The blocks hold
// their own shared pointers, which keeps the views alive until they have run.
void HeadViewMarketIcon::startAnimation() {
    using namespace platform;
    if (breath_) {
        auto breath = breath_;
        moveBy(*breath, -8);
        breath->setAlpha(0);
        View::animateWithDuration(0.5, 0.5, AnimationOption::LayoutSubviews, [breath] {
            moveBy(*breath, 8);
            breath->setAlpha(1);
        });
        return;
    }
    if (!bannerMarketView_) return;
    auto banner = bannerMarketView_;
    auto gif = gifMarketView_;
    moveBy(*banner, -8);
    banner->setAlpha(0);
    if (gif) gif->setAlpha(0);
    View::animateWithDuration(
        0.5, 0.5, AnimationOption::LayoutSubviews,
        [banner] {
            moveBy(*banner, 8);
            banner->setAlpha(1);
        },
        [gif](bool) {
            // Chained in the completion so that the icon appears only after the banner has landed.
            // The flag is ignored on purpose of the end state: however the first animation
            // finished, the icon must not stay at alpha 0.
            if (gif) View::animateWithDuration(0.2, [gif] { gif->setAlpha(1); });
        });
}

// The delegate is held weakly, so a tap after it has gone does nothing.
void HeadViewMarketIcon::marketActionClicked() {
    if (auto d = delegate()) d->jumpToMarketAction();
}

bool HeadViewMarketIcon::selfSkinChange(const std::string&) {
    if (line_) line_->setBackgroundColor(marketColor("personal_center_headview_line_color"));
    setBackgroundColor(marketColor("personalCenterController_head_view_bg_color"));
    return true;
}
