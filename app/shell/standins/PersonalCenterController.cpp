#include "app/shell/standins/PersonalCenterController.h"

#include "app/account/centre/AbsHeadView.h"
#include "app/account/centre/HeadViewFactory.h"
#include "app/account/centre/MarketViewFactory.h"
#include "app/uikit/controls/HeaderBar.h"

PersonalCenterController::PersonalCenterController()
    : heads_(std::make_unique<HeadViewFactory>()), market_(std::make_unique<MarketViewFactory>()) {
    setHeaderTitle("个人中心");
}

PersonalCenterController::~PersonalCenterController() { market_->stopBreathingIfNeed(); }

void PersonalCenterController::viewDidLoad() {
    FennickViewController::viewDidLoad();
    // The head carries the page's title bar.
    if (headerBar()) headerBar()->setHidden(true);
    auto self = std::dynamic_pointer_cast<PersonalCenterController>(shared_from_this());
    auto head = heads_->getPersonalCenterHeadViewWithDelegate(std::weak_ptr<PCHeadViewDelegate>(self));
    view()->addSubview(head);
    if (auto icon = market_->getPersonalCenterMarketViewWithDelegate(std::weak_ptr<HeadViewMarketDelegate>(self))) {
        icon->setFrame({0, head->frame().size.height, icon->frame().size.width, icon->frame().size.height});
        view()->addSubview(icon);
        market_->startFirstInAnimation();
    }
}

void PersonalCenterController::viewWillDisappear(bool animated) {
    FennickViewController::viewWillDisappear(animated);
    market_->stopBreathingIfNeed();
}
