/*
 * Shows minutes and data traffic side by side, each half with its own tap area and login delegate.
 * init builds the base, the divider, the four labels and the buttons, and colours them last; the
 * setters need those labels to exist. Both values are remembered as optionals so that applyColors
 * can draw them again after a skin change. The columns are tied together by setMinutes, which
 * chooses the number size for both. Scrolling goes through the base class and then
 * minutes_text::layoutBody.
 */
#include "app/account/ui/centre/MinutesAndFlowHeadView.h"

#include "app/account/ui/centre/MinutesText.h"
#include "app/account/ui/centre/base/PersonalCenterUtility.h"
#include "app/account/ui/relogin/DefaultLoginController.h"
#include "app/account/ui/relogin/LoginController.h"
#include "app/uikit/ScreenMetrics.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Label.h"
#include "platform/ui/ReviewExemptions.h"

namespace {

// Falls back to the system font of the same size when the named font cannot be had, so callers get
// a usable font in either case.
platform::Font lightFont(double size) {
    return platform::Font::fontWithName("Helvetica-Light", size).value_or(platform::Font::systemFont(size));
}

std::shared_ptr<platform::Label> columnLabel(const platform::Rect& frame, const platform::Font& font) {
    auto label = std::make_shared<platform::Label>(frame);
    label->setFont(font);
    label->setTextAlignment(platform::TextAlignment::Center);
    label->setBackgroundColor(platform::Color::clearColor());
    return label;
}

}  // namespace

std::shared_ptr<MinutesAndFlowHeadView> MinutesAndFlowHeadView::init() {
    const double w = screenWidth();
    auto view = std::make_shared<MinutesAndFlowHeadView>(platform::Rect{0, 0, w, kHeight});
    view->buildBase();
    view->frame_ = std::make_shared<platform::View>(platform::Rect{0, 162, w, 92});
    view->frame_->setBackgroundColor(platform::Color::clearColor());
    view->line_ = std::make_shared<platform::View>(platform::Rect{w / 2 - 0.5, 0, 1, 160});
    // A 10-point square with radius 5 gives a round dot. It is centred on the divider: at width
    // 375 it covers x 182.5 to 192.5, around the line at 187 to 188.
    view->lineCircle_ = std::make_shared<platform::View>(platform::Rect{w / 2 - 5, 47, 10, 10});
    view->lineCircle_->setCornerRadius(5);
    view->lineCircle_->setClipsToBounds(true);
    platform::ReviewExemptions::exempt(view->lineCircle_, platform::kReviewOverlay,
                                       "the design puts the 10-point dot on the dividing line under the two clear tap "
                                       "areas, each half of the 92-point body");
    view->frame_->addSubview(view->line_);
    view->frame_->addSubview(view->lineCircle_);
    view->altMinutesLabel_ = columnLabel({0, 20, w / 2, 17}, platform::Font::systemFont(17));
    view->altMinutesLabel_->setText(platform::L("personal_center_voip"));
    view->altFlowLabel_ = columnLabel({w / 2, 20, w / 2, 17}, platform::Font::systemFont(17));
    view->altFlowLabel_->setText(platform::L("personal_center_flow"));
    // The numbers start at the light 30-point size; setMinutes replaces this font in both columns
    // once a balance arrives.
    view->mainMinutesLabel_ = columnLabel({0, 42, w / 2, 30}, lightFont(30));
    view->mainFlowLabel_ = columnLabel({w / 2, 42, w / 2, 30}, lightFont(30));
    for (const auto& label :
         {view->altMinutesLabel_, view->altFlowLabel_, view->mainMinutesLabel_, view->mainFlowLabel_})
        view->frame_->addSubview(label);
    view->addSubview(view->frame_);
    // The tap areas come after the labels and the dot, so they lie on top, and they meet at the
    // middle without overlapping. They use body coordinates, where 92 is the body's full height in
    // the unshrunk state.
    view->addKindButton<MinutesAndFlowHeadView>({0, 0, w / 2, 92}, &MinutesAndFlowHeadView::jumpToVOIP,
                                                platform::ControlEvents::TouchUpInside, view->frame_.get());
    view->addKindButton<MinutesAndFlowHeadView>({w / 2, 0, w / 2, 92}, &MinutesAndFlowHeadView::jumpToFlow,
                                                platform::ControlEvents::TouchUpInside, view->frame_.get());
    view->applyColors();
    return view;
}

void MinutesAndFlowHeadView::applyColors() {
    const auto line = styleColor("personal_center_headview_line_color");
    if (line_) line_->setBackgroundColor(line);
    if (lineCircle_) lineCircle_->setBackgroundColor(line);
    const auto sub = styleColor("personal_center_headview_sub_text_color");
    if (altMinutesLabel_) altMinutesLabel_->setTextColor(sub);
    if (altFlowLabel_) altFlowLabel_->setTextColor(sub);
    if (mainMinutesLabel_) {
        mainMinutesLabel_->setTextColor(styleColor("personal_center_headview_minutes_hightlight_color"));
        // The coloured runs of the minutes text do not follow the label's text colour, so the text
        // is built again. An empty optional means that no value has been set yet, and the label is
        // then left alone.
        if (minutes_) setMinutes(*minutes_);
    }
    if (mainFlowLabel_) {
        mainFlowLabel_->setTextColor(styleColor("personal_center_headview_flow_highlight_color"));
        if (flow_) setFlow(*flow_);
    }
}

// Above 9999 the text becomes the longer capped wording, so the number drops from 30 to 22 points
// and the rest from 26 to 18: 9999 still gets the large size, 10000 the small one. The traffic
// label takes the same number font, so that both columns match whatever the traffic value is.
void MinutesAndFlowHeadView::setMinutes(int32_t minutes) {
    minutes_ = minutes;
    const bool capped = minutes > 9999;
    const auto number = lightFont(capped ? 22 : 30);
    mainMinutesLabel_->setFont(number);
    mainFlowLabel_->setFont(number);
    mainMinutesLabel_->setAttributedText(
        minutes_text::attributed(minutes, number, platform::Font::systemFont(capped ? 18 : 26),
                                 styleColor("personal_center_headview_minutes_hightlight_color")));
}

// Sets the text only; the size is the one the last setMinutes chose. A value of 500 shows as
// "500MB", and 10000 as "9999+MB".
void MinutesAndFlowHeadView::setFlow(int32_t megabytes) {
    flow_ = megabytes;
    mainFlowLabel_->setText(minutes_text::flowText(megabytes));
}

void MinutesAndFlowHeadView::jumpToVOIP() {
    LoginController::checkLoginWithDelegate(FreeCallLoginController::withOrigin("personal_center_voip"));
}

void MinutesAndFlowHeadView::jumpToFlow() {
    LoginController::checkLoginWithDelegate(CallFlowPacketLoginController::withOrigin("personal_center_flow"));
}

AbsHeadView::ImagePtr MinutesAndFlowHeadView::getHeadImage() { return PersonalCenterUtility::getHeadViewUIImage(); }

// What remains after full shrinking is 45 points plus the header bar offset, for example 89 with
// an offset of 44.
double MinutesAndFlowHeadView::getShrunkedHeight() { return 209 - headerBarTopOffset(); }

// The base result is needed first, as the scale for both the divider and the dot. The caller gets
// the fade value from layoutBody, which is above 1 near the top of the page.
double MinutesAndFlowHeadView::doShrunkWithYOffset(double yOffset) {
    const double s = AbsHeadView::doShrunkWithYOffset(yOffset);
    return minutes_text::layoutBody(*this, yOffset, getShrunkedHeight(), s, frame_.get(), line_.get(),
                                    lineCircle_.get());
}

// Recolours this head's own views first, then leaves the rest, and the return value, to the base
// class.
bool MinutesAndFlowHeadView::selfSkinChange(const std::string& style) {
    applyColors();
    return AbsHeadView::selfSkinChange(style);
}
