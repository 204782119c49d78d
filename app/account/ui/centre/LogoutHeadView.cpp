/*
 * Offers the login in two ways that both end in goToRegister: a large area that reacts on touch
 * down, and the underlined text, which reacts on touch up inside. While the page scrolls, the head
 * gets shorter and the text climbs to a stop and fades out.
 */
#include "app/account/ui/centre/LogoutHeadView.h"

#include "app/account/ui/relogin/DefaultLoginController.h"
#include "app/account/ui/relogin/LoginController.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/foundation/Localization.h"

std::shared_ptr<LogoutHeadView> LogoutHeadView::init() {
    const double w = screenWidth();
    auto view = std::make_shared<LogoutHeadView>(platform::Rect{0, 0, w, kHeight});
    view->buildBase();
    markTouchArea(view->addKindButton<LogoutHeadView>({0, 80, w, 204}, &LogoutHeadView::goToRegister,
                                                      platform::ControlEvents::TouchDown));
    view->button_ = view->addKindButton<LogoutHeadView>({0, 197, w, 17}, &LogoutHeadView::goToRegister,
                                                        platform::ControlEvents::TouchUpInside);
    setUnderlinedLoginTitle(*view->button_, platform::L("personal_center_login"));
    return view;
}

void LogoutHeadView::goToRegister() {
    LoginController::checkLoginWithDelegate(DefaultLoginController::withOrigin("personal_center_head"));
}

AbsHeadView::ImagePtr LogoutHeadView::getHeadImage() {
    return ZVDialerResourceManager::getImage("personal_center_icon_0@2x.png");
}

double LogoutHeadView::getShrunkedHeight() { return 209 - headerBarTopOffset(); }

// Does its own layout, as there is no body view here, and does not use the base result. With a
// header offset of 20 the limit is 189; at y 100 the text is at 97, the head is 154 high and the
// alpha is 1 - 31/92, about 0.66. From y 107 on the text stays at 90.
double LogoutHeadView::doShrunkWithYOffset(double yOffset) {
    AbsHeadView::doShrunkWithYOffset(yOffset);
    const double y = std::clamp(yOffset, 0.0, std::max(0.0, getShrunkedHeight()));
    if (button_) {
        const auto size = button_->frame().size;
        button_->setFrame({0, std::max(90.0, 197 - y), size.width, size.height});
    }
    setFrame({0, 0, frame().size.width, kHeight - y});
    double a = 1 - (y - 69) / 92;
    // Cuts off the faint end of the fade, so the text vanishes once y passes about 151.8. The
    // button gets a clamped alpha, but the return value can exceed 1: it is 1.75 at y 0.
    if (a < 0.1) a = 0;
    if (button_) button_->setAlpha(std::clamp(a, 0.0, 1.0));
    return a;
}

bool LogoutHeadView::selfSkinChange(const std::string& style) {
    if (button_) setUnderlinedLoginTitle(*button_, platform::L("personal_center_login"));
    return AbsHeadView::selfSkinChange(style);
}
