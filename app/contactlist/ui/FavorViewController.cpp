/*
 * Hosts the favourites page as a child controller under a header and acts as its delegate.
 * Requests from the grid arrive here: pop-up backdrops go into the application's window, and the
 * empty hint leads to a modal contact picker whose result is written to the favourites store. A
 * separate notification carrying a person id opens that contact's details. The backdrop is
 * remembered weakly, so one left over can be taken down when the page appears again.
 */
#include "app/contactlist/ui/FavorViewController.h"

#include "app/contactlist/ui/FavoriteViewController.h"
#include "app/contactlist/ui/OperationScrollView.h"
#include "app/contactlist/ui/SelectViewController.h"
#include "app/contactpage/ui/ContactInfoManager.h"
#include "app/contacts/Favorites.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/dispatch/Queue.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

// Ends the detail observer, which is registered under this raw pointer.
FavorViewController::~FavorViewController() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

void FavorViewController::viewDidLoad() {
    auto root = view();
    auto self = std::static_pointer_cast<FavorViewController>(shared_from_this());
    root->setBackgroundColor(
        ZVDialerResourceManager::sharedManager().getUIColorFromNumberString(std::string("defaultBackground_color")));
    std::weak_ptr<FavorViewController> weak = self;
    PageHeaderParts header;
    header.title = platform::L("My favorites");
    // Captured weakly so that the header's callback does not keep the controller that shows it
    // alive.
    header.onBack = [weak] {
        if (auto me = weak.lock()) me->goToBack();
    };
    installHeader(header);

    favorites_ = std::make_shared<FavoriteViewController>();
    // The delegate is set before the child's view is first requested, so it is in place by the
    // time the grid or the hint can send anything.
    favorites_->setDelegate(self);
    addChildViewController(favorites_);
    const float top = headerBarHeight();
    // The child fills what the header leaves free: with a 64 point header on a 568 point screen it
    // starts at 64 and is 504 high.
    favorites_->view()->setFrame({0, top, screenWidth(), screenHeight() - top});
    root->addSubview(favorites_->view());

    platform::NotificationCenter::defaultCenter().addObserver(this, N_FAV_TO_PERSON_DETAIL, nullptr,
                                                              [weak](const platform::Notification& n) {
                                                                  // A post without a numeric person id is dropped
                                                                  // here, before any work is queued.
                                                                  if (!n.userInfo.isDictionary()) return;
                                                                  const auto& info = n.userInfo.dictionaryValue();
                                                                  auto it = info.find(KEY_FAV_PERSON_ID);
                                                                  if (it == info.end() || !it->second.isNumber())
                                                                      return;
                                                                  const int32_t id = it->second.intValue();
                                                                  auto run = [weak, id] {
                                                                      if (auto me = weak.lock())
                                                                          me->showContactDetail(id);
                                                                  };
                                                                  // Showing details is interface work, so a post from
                                                                  // another thread is queued to the main one. The weak
                                                                  // capture makes a queued request harmless once the
                                                                  // page is gone.
                                                                  if (platform::isMainThread())
                                                                      run();
                                                                  else
                                                                      platform::Queue::main()->async(run);
                                                              });
}

void FavorViewController::viewWillAppear(bool animated) {
    platform::ViewController::viewWillAppear(animated);
    // A backdrop left on screen when the page was covered goes when it shows again.
    if (auto kept = operationView_.lock(); kept && kept->superview()) kept->removeFromSuperview();
    operationView_.reset();
}

void FavorViewController::goToBack() {
    if (auto nav = navigationController()) nav->popViewController(true);
}

// The backdrop goes into the window rather than this page's view, so it also covers the header.
// The window owns it and this page keeps a weak reference. Without a window or a view nothing
// changes, and the previous reference stays.
void FavorViewController::showOperationView(const std::shared_ptr<platform::View>& view) {
    auto windows = platform::Application::sharedApplication().windows();
    if (windows.empty() || !view) return;
    operationView_ = view;
    windows.front()->addSubview(view);
    windows.front()->bringSubviewToFront(view.get());
}

// Takes down the view it is given, which need not be the one remembered. operationView_ is not
// cleared here; viewWillAppear therefore checks for a superview before removing it.
void FavorViewController::closeOperationView(const std::shared_ptr<platform::View>& view) {
    if (view) view->removeFromSuperview();
}

// The picker reports back through selectViewFinish or selectViewCancel, and both dismiss it. It
// sits in its own navigation controller with the bar hidden.
void FavorViewController::showAllContactList() {
    auto picker = std::make_shared<SelectViewController>();
    picker->setDelegate(std::static_pointer_cast<FavorViewController>(shared_from_this()));
    picker->setViewType(1);
    auto nav = std::make_shared<platform::NavigationController>(picker);
    nav->setNavigationBarHidden(true);
    presentViewController(nav, true);
}

// The picker is dismissed before the store is touched, and the ids are passed on as they come,
// even an empty list.
void FavorViewController::selectViewFinish(const std::vector<int32_t>& personIDs) {
    if (presentedViewController()) dismissViewController(true);
    (void)Favorites::addFavoriteByRecordIdArray(personIDs);  // the grid shows what the store holds
}

void FavorViewController::selectViewCancel() {
    if (presentedViewController()) dismissViewController(true);
}

// Ids of zero or below are ignored, so a post carrying such a number opens nothing.
void FavorViewController::showContactDetail(int32_t personId) {
    if (personId > 0) ContactInfoManager::instance()->showContactInfoByPersonId(personId);
}
