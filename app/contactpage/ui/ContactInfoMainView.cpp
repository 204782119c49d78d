/*
 * Lays out the header once at its full height and then derives every later layout from the numbers
 * kept in that first pass. build stores the name's starting top, the photo's radius and the two
 * gaps between name, second line and buttons; doViewShrunk combines them with the current height,
 * so it keeps no progress of its own and may be called in any order of heights. Taps on the photo
 * and on the button row go through this view to its weakly held delegate.
 */
#include "app/contactpage/ui/ContactInfoMainView.h"

#include <algorithm>

#include "app/contactpage/ContactInfoModel.h"
#include "app/contactpage/ContactInfoUtil.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ReviewExemptions.h"

namespace {

// Strictly above: a screen exactly 600 high gets the smaller layout.
bool tallScreen() { return screenHeight() > 600; }

// Falls back to the system font of the same size when the named one can't be had.
platform::Font lightFont(double size) {
    return platform::Font::fontWithName("Helvetica-Light", size).value_or(platform::Font::systemFont(size));
}

void setTop(platform::View& view, double y) {
    auto frame = view.frame();
    frame.origin.y = y;
    view.setFrame(frame);
}

}  // namespace

// doViewShrunk measures the shrink from this height, not from the frame given at build, so the two
// must agree or the name starts displaced.
double ContactInfoMainView::expandedHeight() { return tallScreen() ? 280 : headerBarTopOffset() + 240; }

double ContactInfoMainView::collapsedHeight() { return headerBarTopOffset() + 45; }

// Building is a separate step because build calls shared_from_this, which needs a shared_ptr that
// already owns the view; inside the constructor it would throw.
std::shared_ptr<ContactInfoMainView> ContactInfoMainView::initWithFrameInfoModel(const platform::Rect& frame,
                                                                                 const ContactInfoModel& model) {
    auto view = std::make_shared<ContactInfoMainView>(frame);
    view->build(model);
    return view;
}

void ContactInfoMainView::build(const ContactInfoModel& model) {
    const double W = screenWidth();
    const double T = headerBarTopOffset();
    const double S = tallScreen() ? 106 : 86;
    const auto personColour = ContactInfoUtil::personColor(model.personId);
    setBackgroundColor(personColour);
    setClipsToBounds(true);

    bgView_ = std::make_shared<platform::ImageView>(bounds());
    bgView_->setAlpha(0.3);
    bgView_->setContentMode(platform::ContentMode::ScaleAspectFill);
    bgView_->setImage(model.bgImage);
    bgView_->setHidden(!model.bgImage);
    addSubview(bgView_);

    // y runs down the column. With a top offset of 20 on a tall screen: photo at 50, name at 50 +
    // 106 + 8 = 164, second line at 190, and the button row at 220 in a view 280 high.
    double y = T + 30;
    iconButton_ = std::make_shared<platform::Button>(platform::Rect{(W - S) / 2, y, S, S});
    iconButton_->setClipsToBounds(true);
    iconButton_->setCornerRadius(S / 2);
    iconButton_->setBackgroundColor(ZVDialerResourceManager::getColorForStyle("zv_color_white_transparency_200"));
    iconButton_->addAction([this](platform::Control&, const platform::Event*) { onIconButtonAction(); },
                           platform::ControlEvents::TouchUpInside);
    // Also the distance over which the photo vanishes: a photo of 106 is gone after 53 points of
    // shrinking.
    iconRadius_ = S / 2;
    addSubview(iconButton_);

    // Leaves a ring 3 wide of the button's translucent white around the photo: 100 inside 106.
    const double P = S - 6;
    imageView_ = std::make_shared<platform::ImageView>(platform::Rect{(S - P) / 2, (S - P) / 2, P, P});
    imageView_->setClipsToBounds(true);
    imageView_->setCornerRadius(P / 2);
    imageView_->setContentMode(platform::ContentMode::ScaleAspectFill);
    imageView_->setImage(model.photoImage);
    imageView_->setBackgroundColor(personColour);
    // Lets a tap on the photo reach the button beneath it.
    imageView_->setUserInteractionEnabled(false);
    iconButton_->addSubview(imageView_);

    y += S + 8;
    firstLabelHeight_ = y;
    firstLabel_ = std::make_shared<platform::Label>(platform::Rect{50, y, W - 100, 18});
    firstLabel_->setTextColor(platform::Color::whiteColor());
    firstLabel_->setBackgroundColor(platform::Color::clearColor());
    firstLabel_->setFont(lightFont(17));
    firstLabel_->setTextAlignment(platform::TextAlignment::Center);
    firstLabel_->setText(model.firstStr.value_or(""));
    addSubview(firstLabel_);

    firstSecondDis_ = 18 + 8;
    y += firstSecondDis_;
    secondLabel_ = std::make_shared<platform::Label>(platform::Rect{20, y, W - 40, 14});
    secondLabel_->setTextColor(ZVDialerResourceManager::getColorForStyle("zv_color_white_transparency_700")
                                   .value_or(platform::Color::whiteColor()));
    secondLabel_->setBackgroundColor(platform::Color::clearColor());
    secondLabel_->setFont(lightFont(13));
    secondLabel_->setTextAlignment(platform::TextAlignment::Center);
    secondLabel_->setText(model.secondStr.value_or(""));
    platform::ReviewExemptions::exempt(
        secondLabel_, platform::kReviewContrast,
        "the design draws the header's second line in zv_color_white_transparency_700 on the contact's colour");
    addSubview(secondLabel_);

    // The row hangs from the bottom edge, not from the second line; the gap that results (30 in
    // the example above) is kept so that both can later move together.
    const double height = bounds().size.height;
    buttonViewSecondDis_ = (height - 60) - y;
    buttonView_ = ContactInfoButtonView::initWithFrameAndInfoModel({0, height - 60, bounds().size.width, 60}, model);
    buttonView_->setDelegate(std::static_pointer_cast<ContactInfoMainView>(shared_from_this()));
    addSubview(buttonView_);
}

void ContactInfoMainView::refreshView(const ContactInfoModel& model) {
    bgView_->setImage(model.bgImage);
    bgView_->setHidden(!model.bgImage);
    imageView_->setImage(model.photoImage);
    firstLabel_->setText(model.firstStr.value_or(""));
    secondLabel_->setText(model.secondStr.value_or(""));
    refreshButtonView(model);
}

void ContactInfoMainView::refreshButtonView(const ContactInfoModel& model) { buttonView_->refreshButtonView(model); }

// Example with a top offset of 20 on a tall screen: travel is 164 - 20 - 13.5 = 130.5. At height
// 200 the shrink is 80, so the photo is gone and the name sits at 84, all else opaque. At height
// 100 the shrink is 180, the name rests at 33.5 and alpha is 1 - 49.5 / 64.5, about 0.23.
void ContactInfoMainView::doViewShrunk() {
    const double T = headerBarTopOffset();
    const double shrink = expandedHeight() - bounds().size.height;
    const double travel = firstLabelHeight_ - T - kCollapsedFirstLineTop;
    // Capped at the radius so that the factor stops at 0. A view higher than expandedHeight gives
    // a negative shrink: the factor passes 1 and the photo grows.
    const double s = std::min(shrink, iconRadius_);
    const double factor = 1 - s / iconRadius_;
    iconButton_->setTransform(platform::AffineTransform::scale(factor, factor));
    // Shrunk to nothing it is gone: hidden, so that nothing can tap it.
    iconButton_->setHidden(factor <= 0);

    double firstTop = 0;
    double alpha = 1;
    // The name rises point for point with the shrink until it reaches its resting place. Both
    // branches give the same top when shrink equals travel, so it doesn't jump.
    if (travel - shrink >= 0) {
        firstTop = firstLabelHeight_ - shrink;
    } else {
        firstTop = T + kCollapsedFirstLineTop;
        alpha = 1 - (shrink - travel) / (kFadeDistance - travel);
    }
    // Needed at the end of the way: at the collapsed height of 65 in the example the shrink is
    // 215, beyond kFadeDistance, and the formula falls below 0.
    alpha = std::clamp(alpha, 0.0, 1.0);
    secondLabel_->setAlpha(alpha);
    buttonView_->setAlpha(alpha);
    setTop(*firstLabel_, firstTop);
    setTop(*secondLabel_, firstTop + firstSecondDis_);
    setTop(*buttonView_, firstTop + firstSecondDis_ + buttonViewSecondDis_);
}

void ContactInfoMainView::onIconButtonAction() {
    if (auto d = delegate()) d->onIconButtonAction();
}

void ContactInfoMainView::onButtonPressed(int tag) {
    if (auto d = delegate()) d->onButtonPressed(tag);
}
