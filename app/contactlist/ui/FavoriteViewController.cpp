/*
 * Shows either the favourites grid or the empty hint, depending on the list in FavoriteModel.
 * loadView creates both and registers the observers; later data changes discard the grid and build
 * another, while a change in page count just checks whether the list has run empty. Pop-up
 * requests and the hint's button are forwarded to the delegate, but the current page is recorded
 * in the model.
 */
#include "app/contactlist/ui/FavoriteViewController.h"

#include "app/contactlist/ui/FavoPersonView.h"
#include "app/contactlist/ui/FavoriteNopersonHintView.h"
#include "app/contactlist/ui/FavoriteView.h"
#include "app/contacts/FavoriteModel.h"
#include "app/contacts/Favorites.h"
#include "app/contacts/SyncContactWhenAppEnterForground.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/skin/WithSkin.h"
#include "platform/dispatch/Queue.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"

FavoriteViewController::~FavoriteViewController() {
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

// Registers a member function for a notification. It runs at once when the post is on the main
// thread and is queued there otherwise; the weak capture means a controller that is gone by then
// is skipped.
void FavoriteViewController::observe(const char* name, void (FavoriteViewController::*handler)()) {
    std::weak_ptr<FavoriteViewController> weak = std::static_pointer_cast<FavoriteViewController>(shared_from_this());
    // Posts may come from any thread; the page changes on the main thread.
    platform::NotificationCenter::defaultCenter().addObserver(this, name, nullptr,
                                                              [weak, handler](const platform::Notification&) {
                                                                  auto run = [weak, handler] {
                                                                      if (auto self = weak.lock()) ((*self).*handler)();
                                                                  };
                                                                  if (platform::isMainThread())
                                                                      run();
                                                                  else
                                                                      platform::Queue::main()->async(run);
                                                              });
}

void FavoriteViewController::loadView() {
    FennickViewController::loadView();
    auto root = view();
    auto list = FavoriteModel::Instance()->getFavriteList();
    // The grid is built even for an empty list; in that case the hint is shown in front of it.
    grid_ = FavoriteView::initWithFrameWithFavList({0, 0, screenWidth(), heightAdaptedToScreen(365)}, *list);
    grid_->setPerson_opera_delegate(std::static_pointer_cast<FavoriteViewController>(shared_from_this()));
    root->addSubview(grid_);
    hint_ = FavoriteNopersonHintView::initWithFrame({0, 60, screenWidth(), 200});
    WithSkin::setSkinStyleWithHostForStyle(*hint_, SkinHost(root), std::string("noFavorHint_style"));
    hint_->fav_button()->setTitle(platform::L("Add favorites to this page"), platform::ControlState::Normal);
    std::weak_ptr<FavoriteViewController> weak = std::static_pointer_cast<FavoriteViewController>(shared_from_this());
    hint_->fav_button()->addAction(
        [weak](platform::Control&, const platform::Event*) {
            if (auto self = weak.lock()) self->addToFavorites();
        },
        platform::ControlEvents::TouchUpInside);
    root->addSubview(hint_);
    showHint(list->empty());
    // Registered last, when grid_ and hint_ exist, so a handler never meets a half-built page.
    observe(N_FAVORITE_DATA_CHANGED, &FavoriteViewController::rebuildFavoriteView);
    observe(N_SYSTEM_CONTACT_DATA_CHANGED, &FavoriteViewController::rebuildFavoriteView);
    observe(N_FAVORITE_PAGE_CHANGED, &FavoriteViewController::favoritePageChanged);
}

// The hint has to be raised when shown, because a grid built later is added above it.
void FavoriteViewController::showHint(bool show) {
    if (!hint_) return;
    hint_->setHidden(!show);
    if (show) view()->bringSubviewToFront(hint_.get());
}

// Expects the old grid to be gone already, as rebuildFavoriteView ensures. With an empty list it
// returns early and grid_ stays null until a later change brings favourites.
void FavoriteViewController::buildGrid() {
    if (!isViewLoaded()) return;
    auto list = FavoriteModel::Instance()->getFavriteList();
    if (list->empty()) {
        // A change that leaves no favourites shows the hint rather than an empty page.
        showHint(true);
        return;
    }
    showHint(false);
    grid_ = FavoriteView::initWithFrameWithFavList({0, 0, screenWidth(), heightAdaptedToScreen(365)}, *list);
    grid_->setPerson_opera_delegate(std::static_pointer_cast<FavoriteViewController>(shared_from_this()));
    view()->addSubview(grid_);
}

void FavoriteViewController::rebuildFavoriteView() {
    // Leaves an unloaded page alone, since asking for view() would load it; loadView reads the
    // current list anyway.
    if (!isViewLoaded()) return;
    // The old grid must leave the view tree first. Resetting grid_ alone would leave it on screen
    // under the new one, as its superview still holds it.
    if (grid_) grid_->removeFromSuperview();
    grid_.reset();
    buildGrid();
}

// Follows a tile's removal, where the remaining tiles have already shifted by themselves. The grid
// is therefore kept, and the hint is raised over it when no favourites remain.
void FavoriteViewController::favoritePageChanged() {
    if (!isViewLoaded()) return;
    if (FavoriteModel::Instance()->getFavriteList()->empty()) showHint(true);
}

// Reached from the hint's button. Without a delegate the tap does nothing.
void FavoriteViewController::addToFavorites() {
    if (auto d = delegate()) d->showAllContactList();
}

void FavoriteViewController::showOperationView(const std::shared_ptr<platform::View>& view) {
    if (auto d = delegate()) d->showOperationView(view);
}

void FavoriteViewController::closeOperationView(const std::shared_ptr<platform::View>& view) {
    if (auto d = delegate()) d->closeOperationView(view);
}

// The page report ends here: it is stored in the shared model and not passed to the delegate.
void FavoriteViewController::setCurrentPage(int32_t page) { FavoriteModel::Instance()->setCurrentPage(page); }
