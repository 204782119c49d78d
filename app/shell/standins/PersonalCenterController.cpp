/*
 * Shows an account head with an optional market icon below it, both supplied by factories that the
 * page owns. buildHead makes the pair on loading and again when an appearance finds that the head
 * must change; otherwise only the present head is updated. The icon's animation is stopped before
 * a rebuild, on disappearing and on destruction.
 */
#include "app/shell/standins/PersonalCenterController.h"

#include "app/account/centre/AbsHeadView.h"
#include "app/account/centre/HeadViewFactory.h"
#include "app/account/centre/MarketViewFactory.h"
#include "app/uikit/controls/HeaderBar.h"

PersonalCenterController::PersonalCenterController()
    : heads_(std::make_unique<HeadViewFactory>()), market_(std::make_unique<MarketViewFactory>()) {
    setHeaderTitle("个人中心");
}

// Defined here because the header only forward-declares the factories, and unique_ptr needs their
// full types to delete them.
PersonalCenterController::~PersonalCenterController() { market_->stopBreathingIfNeed(); }

void PersonalCenterController::viewDidLoad() {
    FennickViewController::viewDidLoad();
    // The head carries the page's title bar.
    if (headerBar()) headerBar()->setHidden(true);
    buildHead();
}

void PersonalCenterController::buildHead() {
    // The animation stops while the old icon is still in place, before either old view is taken
    // out.
    market_->stopBreathingIfNeed();
    if (head_) head_->removeFromSuperview();
    if (marketIcon_) marketIcon_->removeFromSuperview();
    // The factories get weak delegates, so the views they make do not keep the page that holds
    // them alive.
    auto self = std::dynamic_pointer_cast<PersonalCenterController>(shared_from_this());
    auto head = heads_->getPersonalCenterHeadViewWithDelegate(std::weak_ptr<PCHeadViewDelegate>(self));
    head_ = head;
    view()->addSubview(head);
    auto icon = market_->getPersonalCenterMarketViewWithDelegate(std::weak_ptr<HeadViewMarketDelegate>(self));
    // Stored even when null, so an icon from an earlier build is not kept.
    marketIcon_ = icon;
    if (icon) {
        // The icon keeps its own size and sits right under the head: a head 200 high puts it at y
        // 200.
        icon->setFrame({0, head->frame().size.height, icon->frame().size.width, icon->frame().size.height});
        view()->addSubview(icon);
        // Started only once the icon has its frame and is in the view.
        market_->startFirstInAnimation();
    }
}

void PersonalCenterController::viewWillAppear(bool animated) {
    FennickViewController::viewWillAppear(animated);
    if (heads_->needToChangeHeadView())
        buildHead();
    else
        heads_->updateRegisterHeadView();
}

void PersonalCenterController::viewWillDisappear(bool animated) {
    FennickViewController::viewWillDisappear(animated);
    market_->stopBreathingIfNeed();
}
