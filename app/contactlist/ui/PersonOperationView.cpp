/*
 * Builds a full-screen dimmed backdrop that owns the favourite's card, draws the frame picture
 * behind that card, and turns the card's removal into a close request to the delegate.
 */
#include "app/contactlist/ui/PersonOperationView.h"

#include "app/contactlist/ui/OperationScrollView.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/ui/GraphicsContext.h"

std::shared_ptr<PersonOperationView> PersonOperationView::initWithPersonIndex(
    const std::shared_ptr<FavoriteDataModel>& favorite, int32_t) {
    auto view = std::make_shared<PersonOperationView>(platform::Rect{0, 0, screenWidth(), screenHeight()});
    view->setBackgroundColor(platform::Color::blackColor().withAlpha(0.6));
    view->favorite_ = favorite;
    view->card_ = OperationScrollView::initWithPersonID(favorite);
    view->addSubview(view->card_);
    return view;
}

// The picture reaches 7 points past a centred 285-wide box on each side, hence 299 and h + 14. On
// a 320 by 480 screen with h = 340 it starts at (10.5, 63) and measures 299 by 354.
platform::Rect PersonOperationView::frameImageRect() {
    const double h = isTallScreen() ? 394 : 340;
    return {(screenWidth() - 285) * 0.5 - 7, (screenHeight() - h) * 0.5 - 7, 299, h + 14};
}

void PersonOperationView::drawRect(const platform::Rect&) {
    auto* ctx = platform::GraphicsContext::current();
    if (!ctx) return;
    if (auto image =
            ZVDialerResourceManager::sharedManager().getCachedImageByName(std::string("fav_pop_person_bg@2x.png")))
        ctx->drawImage(*image, frameImageRect());
}

void PersonOperationView::willRemoveSubview(platform::View* subview) {
    // Other subviews may leave without closing the pop-up.
    if (!card_ || subview != card_.get()) return;
    auto self = std::static_pointer_cast<PersonOperationView>(shared_from_this());
    if (auto d = person_opera_delegate()) d->closeOperationView(self);
}
