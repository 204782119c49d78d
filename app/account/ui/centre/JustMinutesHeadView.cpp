/*
 * Shows one centred minutes figure under a caption, in a body whose tap goes to the login contract
 * for free calls. init creates the labels and then colours them; setMinutes may be called only
 * after that, and it remembers its number so that a skin change can draw it again. On scrolling,
 * the base class works first and its scale is handed to minutes_text::layoutBody, which places and
 * fades the body.
 */
#include "app/account/ui/centre/JustMinutesHeadView.h"

#include "app/account/ui/centre/MinutesText.h"
#include "app/account/ui/centre/base/PersonalCenterUtility.h"
#include "app/account/ui/relogin/DefaultLoginController.h"
#include "app/account/ui/relogin/LoginController.h"
#include "app/uikit/ScreenMetrics.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Label.h"

std::shared_ptr<JustMinutesHeadView> JustMinutesHeadView::init() {
    const double w = screenWidth();
    auto view = std::make_shared<JustMinutesHeadView>(platform::Rect{0, 0, w, kHeight});
    view->buildBase();
    // The body starts at 162 and is 92 high, so it ends exactly at kHeight, 254.
    view->frame_ = std::make_shared<platform::View>(platform::Rect{0, 162, w, 92});
    view->frame_->setBackgroundColor(platform::Color::clearColor());
    // The divider is in two pieces to leave the text free, in body coordinates: the first ends at
    // 15, above the caption at 20, and the second starts at 82, below the number, which ends at
    // 72.
    view->firstLine_ = std::make_shared<platform::View>(platform::Rect{w / 2 - 0.5, 0, 1, 15});
    view->secondLine_ = std::make_shared<platform::View>(platform::Rect{w / 2 - 0.5, 82, 1, 160});
    view->frame_->addSubview(view->firstLine_);
    view->frame_->addSubview(view->secondLine_);
    view->altTitle_ = std::make_shared<platform::Label>(platform::Rect{0, 20, w, 17});
    view->altTitle_->setFont(platform::Font::systemFont(17));
    view->altTitle_->setTextAlignment(platform::TextAlignment::Center);
    view->altTitle_->setBackgroundColor(platform::Color::clearColor());
    view->altTitle_->setText(platform::L("personal_center_voip"));
    view->frame_->addSubview(view->altTitle_);
    view->mainTextLabel_ = std::make_shared<platform::Label>(platform::Rect{0, 42, w, 30});
    view->mainTextLabel_->setFont(platform::Font::systemFont(30));
    view->mainTextLabel_->setTextAlignment(platform::TextAlignment::Center);
    view->mainTextLabel_->setBackgroundColor(platform::Color::clearColor());
    view->frame_->addSubview(view->mainTextLabel_);
    view->addSubview(view->frame_);
    view->addKindButton<JustMinutesHeadView>({0, 0, w, 92}, &JustMinutesHeadView::jumpToVOIP,
                                             platform::ControlEvents::TouchUpInside, view->frame_.get());
    view->applyColors();
    return view;
}

void JustMinutesHeadView::applyColors() {
    const auto line = styleColor("personal_center_headview_line_color");
    if (firstLine_) firstLine_->setBackgroundColor(line);
    if (secondLine_) secondLine_->setBackgroundColor(line);
    if (altTitle_) altTitle_->setTextColor(styleColor("personal_center_headview_sub_text_color"));
    if (mainTextLabel_) {
        mainTextLabel_->setTextColor(styleColor("personal_center_headview_minutes_hightlight_color"));
        // The runs of an attributed text carry their own colour, so the text has to be built again
        // for a new skin. hasMinutes_ keeps a 0 from being shown before any balance has been set.
        if (hasMinutes_) setMinutes(minutes_);
    }
}

void JustMinutesHeadView::setMinutes(int32_t minutes) {
    minutes_ = minutes;
    hasMinutes_ = true;
    mainTextLabel_->setAttributedText(
        minutes_text::attributed(minutes, mainTextLabel_->font(), platform::Font::systemFont(28),
                                 styleColor("personal_center_headview_minutes_hightlight_color")));
}

void JustMinutesHeadView::jumpToVOIP() {
    LoginController::checkLoginWithDelegate(FreeCallLoginController::withOrigin("personal_center_voip"));
}

AbsHeadView::ImagePtr JustMinutesHeadView::getHeadImage() { return PersonalCenterUtility::getHeadViewUIImage(); }

// The distance leaves 45 points plus the header bar offset: with an offset of 20 the head shrinks
// by 189, from 254 to 65.
double JustMinutesHeadView::getShrunkedHeight() { return 209 - headerBarTopOffset(); }

// The base call has to come first, because its result scales the divider pieces. The value
// returned is the body's fade from layoutBody, not that scale.
double JustMinutesHeadView::doShrunkWithYOffset(double yOffset) {
    const double s = AbsHeadView::doShrunkWithYOffset(yOffset);
    return minutes_text::layoutBody(*this, yOffset, getShrunkedHeight(), s, frame_.get(), firstLine_.get(),
                                    secondLine_.get());
}

bool JustMinutesHeadView::selfSkinChange(const std::string& style) {
    applyColors();
    return AbsHeadView::selfSkinChange(style);
}
