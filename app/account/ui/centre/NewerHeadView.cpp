/*
 * Builds the head for users without a login and redraws it for each scroll offset. The frames set
 * in init are the resting layout, and doShrunkWithYOffset computes positions from the same
 * constants rather than from current frames, so repeated calls do not drift. Texts and colours are
 * set in applyTexts, which runs once at the end of init and again on a skin change. Both the touch
 * area and the underlined button end in goToRegister.
 */
#include "app/account/ui/centre/NewerHeadView.h"

#include "app/account/ui/relogin/DefaultLoginController.h"
#include "app/account/ui/relogin/LoginController.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Label.h"

std::shared_ptr<NewerHeadView> NewerHeadView::init() {
    const double w = screenWidth();
    auto view = std::make_shared<NewerHeadView>(platform::Rect{0, 0, w, kHeight});
    view->buildBase();
    // Above the avatar: the first touch on the body starts the login.
    markTouchArea(view->addKindButton<NewerHeadView>({0, 80, w, 250}, &NewerHeadView::goToRegister,
                                                     platform::ControlEvents::TouchDown));
    view->firstLabel_ = std::make_shared<platform::Label>(platform::Rect{0, 182, w, 27});
    view->firstLabel_->setFont(platform::Font::systemFont(17));
    view->firstLabel_->setTextAlignment(platform::TextAlignment::Center);
    view->firstLabel_->setBackgroundColor(platform::Color::clearColor());
    view->firstLabel_->setText(platform::L("personal_center_newer_hint1"));
    view->addSubview(view->firstLabel_);
    view->secondLabel_ = std::make_shared<platform::Label>(platform::Rect{0, 209, w, 30});
    view->secondLabel_->setFont(platform::Font::systemFont(17));
    view->secondLabel_->setTextAlignment(platform::TextAlignment::Center);
    view->secondLabel_->setBackgroundColor(platform::Color::clearColor());
    view->addSubview(view->secondLabel_);
    view->button_ = view->addKindButton<NewerHeadView>({0, 259, w, 17}, &NewerHeadView::goToRegister,
                                                       platform::ControlEvents::TouchUpInside);
    // Has to come after the three views exist: applyTexts skips null views, and the second label
    // and the button get their text only there.
    view->applyTexts();
    return view;
}

void NewerHeadView::applyTexts() {
    const auto main = styleColor("personal_center_headview_main_text_color");
    if (firstLabel_) firstLabel_->setTextColor(main);
    if (secondLabel_) {
        secondLabel_->setTextColor(main);
        // The first "500" stands out.
        const std::string hint = platform::L("personal_center_newer_hint2");
        platform::AttributedText text;
        // A hint such as "Get 500 minutes" splits into "Get ", "500" and " minutes"; the 3 is the
        // length of "500". Without a match the whole hint becomes one plain run.
        const auto at = hint.find("500");
        if (at == std::string::npos) {
            text.runs.push_back({hint, platform::Font::systemFont(17), main, false});
        } else {
            const auto highlight = styleColor("personal_center_headview_minutes_hightlight_color");
            text.runs.push_back({hint.substr(0, at), platform::Font::systemFont(17), main, false});
            text.runs.push_back({"500", platform::Font::systemFont(30), highlight, false});
            text.runs.push_back({hint.substr(at + 3), platform::Font::systemFont(17), main, false});
        }
        secondLabel_->setAttributedText(text);
    }
    if (button_) setUnderlinedLoginTitle(*button_, platform::L("personal_center_login"));
}

void NewerHeadView::goToRegister() {
    LoginController::checkLoginWithDelegate(DefaultLoginController::withOrigin("personal_center_head"));
}

AbsHeadView::ImagePtr NewerHeadView::getHeadImage() {
    return ZVDialerResourceManager::getImage("personal_center_icon_0@2x.png");
}

double NewerHeadView::getShrunkedHeight() { return 255 - headerBarTopOffset(); }

double NewerHeadView::doShrunkWithYOffset(double yOffset) {
    AbsHeadView::doShrunkWithYOffset(yOffset);
    // The inner max keeps the upper bound from falling below 0, which std::clamp requires.
    const double y = std::clamp(yOffset, 0.0, std::max(0.0, getShrunkedHeight()));
    // The lines rise with the scroll until y is 92, then stay at 90; the offsets 27 and 77 repeat
    // the spacing set in init.
    const double top = std::max(182 - y, 90.0);
    auto moveTo = [](const std::shared_ptr<platform::View>& v, double t) {
        if (v) v->setFrame({0, t, v->frame().size.width, v->frame().size.height});
    };
    moveTo(firstLabel_, top);
    moveTo(secondLabel_, top + 27);
    moveTo(button_, top + 77);
    setFrame({0, 0, frame().size.width, kHeight - y});
    // At y 0 this is 1.75, at 103.5 it is 1, and past about 227.7 it drops to 0. Subtracting 0.4
    // and 0.8 makes the lower views vanish earlier: the button near y 131, the second label near
    // 186. The unclamped value is returned, so callers must expect more than 1.
    double a = 1 - (y - 103.5) / 138;
    if (a < 0.1) a = 0;
    if (firstLabel_) firstLabel_->setAlpha(std::clamp(a, 0.0, 1.0));
    if (secondLabel_) secondLabel_->setAlpha(std::clamp(a - 0.4, 0.0, 1.0));
    if (button_) button_->setAlpha(std::clamp(a - 0.8, 0.0, 1.0));
    return a;
}

bool NewerHeadView::selfSkinChange(const std::string& style) {
    applyTexts();
    return AbsHeadView::selfSkinChange(style);
}
