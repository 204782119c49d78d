/*
 * Chooses the personal centre's head view from the stored login and bonus state and keeps the
 * views it has made for reuse. getPersonalCenterHeadViewWithDelegate settles the type and the
 * current view; the other calls work on that choice, so a changed login state takes effect only
 * when it is called again.
 */
#include "app/account/ui/centre/HeadViewFactory.h"

#include "app/account/ui/centre/JustMinutesHeadView.h"
#include "app/account/ui/centre/LogoutHeadView.h"
#include "app/account/ui/centre/MinutesAndFlowHeadView.h"
#include "app/account/ui/centre/NewerHeadView.h"
#include "app/foundation/UserDefaultsCatalogue.h"

// Logged in, a bonus of 5 gives 3; a bonus of 0 gives 3 while kFlowTrafficNew is false and 2 once
// it is true; a negative bonus gives 2.
int32_t HeadViewFactory::getCurrentViewIndex() {
    if (!UserDefaultsCatalogue::read(UserDefaultsCatalogue::kZuviUserHasLogin))
        return UserDefaultsCatalogue::read(UserDefaultsCatalogue::kVoipFirstLogined) ? 1 : 0;
    const int32_t bonus = UserDefaultsCatalogue::read(UserDefaultsCatalogue::kFlowBonus);
    if (bonus > 0) return 3;
    if (bonus == 0 && !UserDefaultsCatalogue::read(UserDefaultsCatalogue::kFlowTrafficNew)) return 3;
    return 2;
}

// Types 0 and 1 show no figures and are left alone, as is a view not made yet.
void HeadViewFactory::feed(int32_t type) {
    const int32_t minutes = UserDefaultsCatalogue::read(UserDefaultsCatalogue::kVoipBalance);
    if (type == 2 && justMinutesHeadView_) justMinutesHeadView_->setMinutes(minutes);
    if (type == 3 && minutesAndFlowHeadView_) {
        minutesAndFlowHeadView_->setMinutes(minutes);
        minutesAndFlowHeadView_->setFlow(UserDefaultsCatalogue::read(UserDefaultsCatalogue::kFlowBonus));
    }
}

std::shared_ptr<AbsHeadView> HeadViewFactory::getPersonalCenterHeadViewWithDelegate(
    std::weak_ptr<PCHeadViewDelegate> delegate) {
    currentViewType_ = getCurrentViewIndex();
    bool made = false;
    // Creates a view on first use and returns the stored one afterwards; made tells the two cases
    // apart.
    auto take = [&made](auto& field, auto make) -> std::shared_ptr<AbsHeadView> {
        if (!field) {
            field = make();
            made = true;
        }
        return field;
    };
    std::shared_ptr<AbsHeadView> view;
    switch (currentViewType_) {
    case 0: view = take(newerHeadView_, &NewerHeadView::init); break;
    case 1: view = take(logoutHeadView_, &LogoutHeadView::init); break;
    case 2: view = take(justMinutesHeadView_, &JustMinutesHeadView::init); break;
    default: view = take(minutesAndFlowHeadView_, &MinutesAndFlowHeadView::init); break;
    }
    // Needs the view's field filled, so it follows the switch.
    feed(currentViewType_);
    // A reused view may carry an outdated image, so it is fetched again.
    if (!made) view->setImage(view->getHeadImage());
    view->resetView();
    view->setHeadViewDelegate(std::move(delegate));
    headView_ = view;
    return view;
}

// Refreshes the figures without choosing the type again.
void HeadViewFactory::updateRegisterHeadView() { feed(currentViewType_); }

double HeadViewFactory::doShrunkWithYOffset(double yOffset) {
    // Gives 0 until a head view has been requested.
    return headView_ ? headView_->doShrunkWithYOffset(yOffset) : 0;
}

void HeadViewFactory::setPCHeadViewDelegate(std::weak_ptr<PCHeadViewDelegate> delegate) {
    if (headView_) headView_->setHeadViewDelegate(std::move(delegate));
}
