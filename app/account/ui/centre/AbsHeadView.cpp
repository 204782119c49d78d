/*
 * Builds the common top of a head view, a page header above a round avatar, and keeps it in step
 * with the skin, the scroll offset and the chosen photo. buildBase must run on a view already
 * owned by a shared_ptr, because it binds the skin and the buttons to shared_from_this. A tap on
 * the avatar opens the chooser, whose photoSelected call leads back to setImage; that updates the
 * picture and notifies the rest of the app. Back taps go to the delegate, and settings taps go to
 * the navigator.
 */
#include "app/account/ui/centre/AbsHeadView.h"

#include "app/account/ui/centre/PhotoSelectView.h"
#include "app/account/ui/centre/base/PersonalCenterUtility.h"
#include "app/uikit/FunctionUtility.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/controls/PageHeader.h"
#include "app/uikit/controls/ZVHeaderButton.h"
#include "app/uikit/skin/WithSkin.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "app/uikit/Navigator.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ReviewExemptions.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

namespace {

// Marks the label inside the login button so that later calls find it again; no other view inside
// that button may carry this tag.
constexpr int kUnderlinedTitleTag = 7301;

}  // namespace

// Covers a view destroyed while still registered. The flag skips the removal when didMoveToWindow
// has already done it.
AbsHeadView::~AbsHeadView() {
    if (skinRoot_) ZVDialerResourceManager::sharedManager().removeSkinHandlerForView(this);
}

platform::Color AbsHeadView::styleColor(const std::string& name) {
    return ZVDialerResourceManager::sharedManager().getUIColorFromNumberString(name);
}

void AbsHeadView::markTouchArea(const std::shared_ptr<platform::Button>& button) {
    platform::ReviewExemptions::exempt(button, platform::kReviewCovered | platform::kReviewBounds,
                                       "the head's design lays an invisible touch button under its texts");
}

// Creates the label on the first call and reuses it afterwards. Font and colour are looked up on
// each call, so calling again after a skin change also recolours the link.
void AbsHeadView::setUnderlinedLoginTitle(platform::Button& button, const std::string& text) {
    auto label = std::dynamic_pointer_cast<platform::Label>(button.viewWithTag(kUnderlinedTitleTag));
    if (!label) {
        // The frame is taken only on creation, so the button should have its final size before the
        // first call.
        label = std::make_shared<platform::Label>(button.bounds());
        label->setTag(kUnderlinedTitleTag);
        // Touches have to pass through the label to the button that holds it.
        label->setUserInteractionEnabled(false);
        label->setBackgroundColor(platform::Color::clearColor());
        label->setTextAlignment(platform::TextAlignment::Center);
        button.addSubview(label);
        // The login link fades out as the head shrinks.
        platform::ReviewExemptions::exempt(label, platform::kReviewContrast,
                                           "the login link takes personal_center_headview_main_text_color and fades "
                                           "with the head as it shrinks on scroll");
    }
    const auto font = platform::Font::fontWithName("Helvetica-Bold", 17).value_or(platform::Font::boldSystemFont(17));
    label->setFont(font);
    platform::AttributedText title;
    title.runs.push_back({text, font, styleColor("personal_center_headview_main_text_color"), true});
    label->setAttributedText(title);
}

void AbsHeadView::buildBase() {
    auto self = std::static_pointer_cast<AbsHeadView>(shared_from_this());
    // Parts that reach past the frame are cut off, which matters when the head gets shorter than
    // its content.
    setClipsToBounds(true);
    // The skin hands the empty style to selfSkinChange now (before the parts exist) and at
    // every skin change.
    WithSkin::setSkinStyleWithHostForStyle(*this, self, std::string());
    setBackgroundColor(styleColor("personalCenterController_head_view_bg_color"));

    const double w = screenWidth();
    const double top = headerBarTopOffset();
    std::weak_ptr<AbsHeadView> weak = self;
    // Turns a member function into a plain callback for the header. It holds the view weakly,
    // because the view keeps the header buttons that keep the callbacks.
    auto call = [weak](void (AbsHeadView::*action)()) {
        return [weak, action] {
            if (auto me = weak.lock()) ((*me).*action)();
        };
    };
    // The head view's top is the page's header: back button, a left-aligned title and the
    // settings button on the right.
    PageHeaderParts header;
    header.title = platform::L("personal_center_title");
    header.titleFrame = platform::Rect{45, top, w, 45};
    header.titleAlignment = platform::TextAlignment::Left;
    header.onBack = call(&AbsHeadView::goBack);
    header.buttons = {{.frame = {w - 88, 0, 88, 45},
                       .title = platform::L("personal_center_setting"),
                       .action = call(&AbsHeadView::rightButtonAction),
                       .fontSize = 17}};
    auto views = PageHeader::fill(*this, self, header);
    backButton_ = views.back;
    headerTitle_ = views.title;
    // Index 0 is the single entry of header.buttons above; at throws if no button came back.
    // Another entry placed before it would shift this index.
    rightAction_ = views.buttons.at(0);
    platform::ReviewExemptions::exempt(
        headerTitle_, platform::kReviewOverlay,
        "the header's design starts the title at x 45, over the back button's last 5 points");
    // Does for touch targets what call does for the header, with the parameters that addTarget
    // expects.
    auto wire = [&](platform::Button& button, void (AbsHeadView::*action)()) {
        button.addTarget(
            self,
            [weak, action](platform::Control&, const platform::Event*) {
                if (auto me = weak.lock()) ((*me).*action)();
            },
            platform::ControlEvents::TouchUpInside);
    };

    // Centres a square of 98 using the view's own width, so the frame must be set before
    // buildBase. A width of 375 puts it at x 138.5.
    shrunkView_ = std::make_shared<platform::View>(platform::Rect{frame().size.width / 2 - 49, 64, 98, 98});
    shrunkView_->setBackgroundColor(platform::Color::clearColor());
    // This disc lies behind a picture of 90 inset by 4, so a ring 4 points wide stays visible.
    // Each corner radius is half its view's side and has to change along with it.
    photoBorder_ = std::make_shared<platform::View>(platform::Rect{0, 0, 98, 98});
    photoBorder_->setCornerRadius(49);
    photoBorder_->setClipsToBounds(true);
    photoBorder_->setBackgroundColor(styleColor("personal_center_information_head_border_color"));
    shrunkView_->addSubview(photoBorder_);
    imageView_ = std::make_shared<platform::ImageView>(platform::Rect{4, 4, 90, 90});
    imageView_->setCornerRadius(45);
    imageView_->setClipsToBounds(true);
    shrunkView_->addSubview(imageView_);
    addSubview(shrunkView_);
    // buildBase is not run from the constructor, so the virtual getHeadImage reaches the derived
    // class. The call also posts PERSONAL_IMAGE_REFRESH, at a time when the photo button does not
    // exist yet.
    setImage(getHeadImage());

    // A child of shrunkView_ like the picture, so the touch area scales and hides together with
    // it. It is added last to lie above the picture and receive the taps.
    photoButton_ = std::make_shared<platform::Button>(platform::Rect{4, 4, 90, 90});
    photoButton_->setBackgroundColor(platform::Color::clearColor());
    photoButton_->setCornerRadius(45);
    photoButton_->setClipsToBounds(true);
    photoButton_->setBackgroundImage(FunctionUtility::imageWithColor(styleColor("zv_color_black")),
                                     platform::ControlState::Highlighted);
    // The alpha applies to the whole button, so the black highlight image darkens the picture only
    // slightly during a press.
    photoButton_->setAlpha(0.1);
    wire(*photoButton_, &AbsHeadView::gotoSelectPhoto);
    shrunkView_->addSubview(photoButton_);
}

void AbsHeadView::didMoveToWindow() {
    // A skin root while on screen; the manager holds its roots, so it lets go off screen.
    auto& skins = ZVDialerResourceManager::sharedManager();
    // The flag pairs each registration with one removal. Moving straight from one window to
    // another changes nothing, since the view is already registered.
    if (window() && !skinRoot_) {
        skins.addSkinHandlerForView(std::static_pointer_cast<platform::View>(shared_from_this()));
        skinRoot_ = true;
    } else if (!window() && skinRoot_) {
        skins.removeSkinHandlerForView(this);
        skinRoot_ = false;
    }
}

void AbsHeadView::goBack() {
    if (auto d = headViewDelegate()) d->goBack();
}

void AbsHeadView::rightButtonAction() { Navigator::open(route::Settings{}); }

// The notification goes out even when the image is null or the image view does not exist yet.
void AbsHeadView::setImage(const ImagePtr& image) {
    if (imageView_) imageView_->setImage(image);
    platform::NotificationCenter::defaultCenter().post(PERSONAL_IMAGE_REFRESH);
}

// Telling the delegate does not replace the chooser; both happen. Without a window the chooser is
// simply dropped, though the delegate has already been told.
void AbsHeadView::gotoSelectPhoto() {
    if (auto d = headViewDelegate(); d && d->respondsToChooseUserPhoto()) d->chooseUserPhoto();
    auto chooser = PhotoSelectView::init();
    chooser->setDelegate(std::static_pointer_cast<AbsHeadView>(shared_from_this()));
    auto windows = platform::Application::sharedApplication().windows();
    if (windows.empty() || !windows.front()) return;
    windows.front()->addSubview(chooser);
    windows.front()->bringSubviewToFront(chooser.get());
}

// The choice is not passed along but read back through PersonalCenterUtility, so the new picture
// has to be available there before this is called.
void AbsHeadView::photoSelected() { setImage(PersonalCenterUtility::getHeadViewUIImage()); }

double AbsHeadView::doShrunkWithYOffset(double yOffset) {
    const double c = std::clamp(yOffset, 0.0, kAvatarShrink);
    const double s = (kAvatarShrink - c) / kAvatarShrink;
    if (shrunkView_) {
        // The transform is set afresh each time rather than multiplied onto the last one, so
        // repeated scroll calls do not add up and offset 0 restores the full size.
        shrunkView_->setTransform(platform::AffineTransform::scale(s, s));
        // Scaled to nothing it shows nothing and takes no touch.
        shrunkView_->setHidden(s <= 0);
    }
    return s;
}

// The distance the head can lose before only the title bar is left. With a height of 264 and a top
// offset of 20 that is 199. It reads the current frame, so the answer drops once the head has been
// made shorter.
double AbsHeadView::getShrunkedHeight() { return frame().size.height - 45 - headerBarTopOffset(); }

// The style name is ignored, as the colours are looked up by fixed names. Going through setImage
// means a skin change also posts PERSONAL_IMAGE_REFRESH, except on the first call, when there is
// no image view yet.
bool AbsHeadView::selfSkinChange(const std::string&) {
    if (imageView_) setImage(getHeadImage());
    if (photoBorder_) photoBorder_->setBackgroundColor(styleColor("personal_center_information_head_border_color"));
    setBackgroundColor(styleColor("personalCenterController_head_view_bg_color"));
    return true;
}
