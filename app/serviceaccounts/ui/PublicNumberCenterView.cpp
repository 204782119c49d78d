#include "app/serviceaccounts/ui/PublicNumberCenterView.h"

#include "app/foundation/usage/DialerUsageRecord.h"
#include "app/serviceaccounts/ui/PublicNumberListController.h"
#include "app/serviceaccounts/PublicNumberProvider.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/AppContext.h"
#include "app/uikit/controls/VerticallyAlignedLabel.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ReviewExemptions.h"

using platform::Color;

namespace {

Color styleColor(const std::string& name, const Color& fallback) {
    return ZVDialerResourceManager::getColorForStyle(name).value_or(fallback);
}

}  // namespace

std::shared_ptr<PublicNumberCenterView> PublicNumberCenterView::initWithFrame(const platform::Rect& frame) {
    auto view = std::make_shared<PublicNumberCenterView>(frame);
    view->setBackgroundColor(Color::clearColor());
    view->label_ = std::make_shared<VerticallyAlignedLabel>(view->bounds());
    view->label_->setText("4");
    view->label_->setFont(platform::Font::fontWithName("iPhoneIcon2", 24).value_or(platform::Font::systemFont(24)));
    view->label_->setTextAlignment(platform::TextAlignment::Center);
    view->label_->setVerticalAlignment(VerticallyAlignedLabel::VerticalAlignmentMiddle);
    view->label_->setBackgroundColor(Color::clearColor());
    view->label_->setTextColor(
        ZVDialerResourceManager::sharedManager().getUIColorFromNumberString(std::string("header_btn_color")));
    view->addSubview(view->label_);
    view->iconView_ = std::make_shared<platform::View>(platform::Rect{frame.size.width - 16, 8, 8, 8});
    view->iconView_->setCornerRadius(4);
    view->iconView_->setClipsToBounds(true);
    view->iconView_->setBackgroundColor(styleColor("zv_color_red_500", Color::redColor()));
    view->iconView_->setHidden(true);
    platform::ReviewExemptions::exempt(
        view->iconView_, platform::kReviewOverlay,
        "the design puts the 8-point zv_color_red_500 dot at (width - 16, 8), on the glyph's corner");
    view->addSubview(view->iconView_);
    return view;
}

bool PublicNumberCenterView::hasNewMessage() const { return !iconView_->isHidden(); }

void PublicNumberCenterView::drawRect(const platform::Rect& rect) {
    YPUIView::drawRect(rect);
    label_->setTextColor(pressed() ? styleColor("header_btn_disabled_color", Color::lightGrayColor())
                                   : ZVDialerResourceManager::sharedManager().getUIColorFromNumberString(
                                         std::string("header_btn_color")));
    iconView_->setHidden(PublicNumberProvider::getNewMsgCount() == 0);
}

void PublicNumberCenterView::doClick() {
    auto page = std::make_shared<PublicNumberListController>();
    page->view()->setFrame({0, 0, screenWidth(), applicationFrameHeight() - 50 + headerBarTopOffset()});
    if (auto navigation = AppContext::get().navigationController()) navigation->pushViewController(page, true);
    DialerUsageRecord::recordYellowPageValues("EV_YELLOWPAGE_PN_BTN",
                                              platform::Value::Dictionary{{"action", platform::Value("selected")}});
}
