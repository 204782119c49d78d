/*
 * Turns the current market toast into a banner icon, hands it the page's delegate and keeps it, so
 * that the later animation calls act on the icon built last.
 */
#include "app/account/ui/centre/MarketViewFactory.h"

#include "app/account/ui/centre/HeadViewMarketIcon.h"
#include "app/account/ui/centre/base/PersonalCenterUtility.h"
#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/presentation/PelhamManager.h"
#include "app/presentation/PresentationSystem.h"

std::shared_ptr<HeadViewMarketIcon> MarketViewFactory::getPersonalCenterMarketViewWithDelegate(
    std::weak_ptr<HeadViewMarketDelegate> delegate) {
    // Dropped before the toast is looked up, so that without a toast no old icon remains and the
    // animation calls do nothing.
    marketView_.reset();
    auto toast = PersonalCenterUtility::getPersonalMarketExtensionStaticToast();
    if (!toast) return nullptr;
    const bool needLine = UserDefaultsCatalogue::read(UserDefaultsCatalogue::kZuviUserHasLogin);
    const std::string path = toast->getDownloadFilePathInner().value_or("");
    std::shared_ptr<HeadViewMarketIcon> icon;
    // The path alone decides the form, and a missing path counts as an empty one. If installing
    // yields no folder, the package form is still built, with a null banner and no frames.
    if (!path.empty()) {
        auto folder = PersonalCenterUtility::installMarketPackage(path);
        auto banner = folder ? PersonalCenterUtility::getMarketBannerImage(*folder) : nullptr;
        auto frames = folder ? PersonalCenterUtility::getMarketInnerGifArray(*folder) : std::nullopt;
        icon = HeadViewMarketIcon::initForPushNeedLine(needLine, frames.value_or(PersonalCenterUtility::ImageList{}),
                                                       banner);
    } else {
        icon = HeadViewMarketIcon::initForNormalNeedLine(needLine);
        icon->startBreath();
    }
    icon->setDelegate(std::move(delegate));
    marketView_ = icon;
    // Reported only after the icon is complete and kept; without a toast the method has already
    // returned, so nothing is reported.
    if (auto presentation = PelhamManager::sharedPSInstance()) presentation->shown(toast->toastId);
    return icon;
}

void MarketViewFactory::stopBreathingIfNeed() {
    if (marketView_) marketView_->stopBreath();
}

void MarketViewFactory::startFirstInAnimation() {
    if (marketView_) marketView_->startAnimation();
}
