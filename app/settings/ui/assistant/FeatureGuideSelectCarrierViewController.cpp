/*
 * Puts a carrier list below the header bar and passes a tap on to the page's own callback before
 * popping the page.
 */
#include "app/settings/ui/assistant/FeatureGuideSelectCarrierViewController.h"

#include "app/settings/ui/assistant/FeatureGuideSelectCarrierView.h"
#include "app/uikit/ScreenMetrics.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/NavigationController.h"

FeatureGuideSelectCarrierViewController::FeatureGuideSelectCarrierViewController() {
    setHeaderTitle(platform::L("Select SIM Carrier"));
}

void FeatureGuideSelectCarrierViewController::viewDidLoad() {
    FennickViewController::viewDidLoad();
    carrierList_ = FeatureGuideSelectCarrierView::initWithFrameNeedAnimation(
        {0, headerBarHeight(), screenWidth(), heightAdaptedToScreen(435)}, false);
    carrierList_->setDatas(FeatureGuideSelectCarrierView::chinaCarriers());
    // The page holds the list and the list holds this block, so a strong capture would be a cycle
    // that keeps both alive.
    std::weak_ptr<FeatureGuideSelectCarrierViewController> weak =
        std::static_pointer_cast<FeatureGuideSelectCarrierViewController>(shared_from_this());
    carrierList_->setSelectRowBlock([weak](const std::string& carrier) {
        auto page = weak.lock();
        if (!page) return;
        // The callback is read at the time of the tap, so it may be set after the view has loaded.
        // The page closes even when none is set.
        if (page->selectRowBlock_) page->selectRowBlock_(carrier);
        page->gotoBack();
    });
    view()->addSubview(carrierList_);
}

void FeatureGuideSelectCarrierViewController::gotoBack() {
    if (auto navigation = navigationController()) navigation->popViewController(true);
}
