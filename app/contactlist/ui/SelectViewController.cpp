/*
 * Hosts a SelectView and turns its two outcomes, confirm and cancel, into closing the page and a
 * call to the page's own delegate. viewDidLoad reads the contacts, view type, title and group
 * once, so they have to be set before the view loads. Notifications reach the handlers through
 * observe, which moves them to the main queue. Removal from the navigation stack goes through
 * closeSelf, where closed_ lets it happen once only.
 */
#include "app/contactlist/ui/SelectViewController.h"

#include "app/contactlist/ui/SelectView.h"
#include "app/contacts/ContactCacheChangeCommand.h"
#include "app/contacts/ContactCacheDataModel.h"
#include "app/contacts/Person.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/dispatch/Queue.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"

SelectViewController::SelectViewController() : FennickViewController(PageView::Own) {}

// The observers added by observe are keyed by this, so one call drops them together.
SelectViewController::~SelectViewController() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

// Needs a shared_ptr that already owns the page, so it cannot be used in the constructor or
// destructor.
std::shared_ptr<SelectViewController> SelectViewController::self() {
    return std::static_pointer_cast<SelectViewController>(shared_from_this());
}

// Registers a handler that runs at once when the notice is posted on the main queue and is queued
// there otherwise. Only a weak reference is captured, so a registration does not keep the page
// alive, and a queued call that arrives after the page is gone does nothing.
void SelectViewController::observe(const char* name, void (SelectViewController::*handler)()) {
    std::weak_ptr<SelectViewController> weak = self();
    platform::NotificationCenter::defaultCenter().addObserver(this, name, nullptr,
                                                              [weak, handler](const platform::Notification&) {
                                                                  auto run = [weak, handler] {
                                                                      if (auto page = weak.lock()) ((*page).*handler)();
                                                                  };
                                                                  if (platform::Queue::main()->isCurrent())
                                                                      run();
                                                                  else
                                                                      platform::Queue::main()->async(run);
                                                              });
}

void SelectViewController::viewDidLoad() {
    platform::ViewController::viewDidLoad();
    if (auto bg = ZVDialerResourceManager::getColorForStyle("defaultBackground_color")) view()->setBackgroundColor(*bg);
    // Only an unset list means all contacts; a list that was set but is empty stays empty.
    if (!dataList_) dataList_ = Person::queryAllContacts();
    if (viewType_ != 1 && viewType_ != 2) viewType_ = 0;
    selectView_ = SelectView::initWithPersonArrayAndViewTypeAndCommandName(*dataList_, viewType_, commandName_);
    selectView_->setSelect_view_delegate(std::weak_ptr<SelectViewProtocalDelegate>(self()));
    selectView_->setGroupId(groupID_);
    view()->addSubview(selectView_);
    // Both notices close the page, but only the contact change goes on to tell the delegate.
    observe(N_PREPARE_TO_SEND_SMS, &SelectViewController::willDismissSelf);
    observe(N_PERSON_DATA_CHANGED, &SelectViewController::selectViewCancel);
}

void SelectViewController::closeSelf() {
    if (closed_) return;
    // Set before the navigation controller is touched, so a call that comes back in during the
    // removal returns at once.
    closed_ = true;
    auto nav = navigationController();
    if (!nav) return;
    const auto pages = nav->viewControllers();
    // A pop takes whatever page is on top, so it is used only when that is this page; a page lying
    // deeper is taken out by identity.
    if (!pages.empty() && pages.back().get() == this)
        nav->popViewController(true);
    else
        nav->removeViewController(self());
}

void SelectViewController::selectViewCancel() {
    // Closing may release the last outside reference, and delegate() is still read afterwards.
    auto keep = self();
    const bool wasOpen = !closed_;
    closeSelf();
    // A second change while the page is already closing reports nothing more.
    if (!wasOpen) return;
    if (auto d = delegate()) d->selectViewCancel();
}

void SelectViewController::willDismissSelf() { closeSelf(); }

void SelectViewController::selectViewFinish(const std::vector<int32_t>& personIDs) {
    auto keep = self();
    // A page that stays open can be confirmed several times, so the flag prevents double
    // registration. Registering comes before the delegate call, so an indicator notice posted
    // during that call is already heard.
    if (!observingIndicator_) {
        observingIndicator_ = true;
        observe(N_SHOW_INDICATOR, &SelectViewController::showWaitView);
        observe(N_DISMISS_INDICATOR, &SelectViewController::dismissWaitView);
    }
    // The page leaves the stack before the delegate runs. closed_ is then set, so a contact change
    // that follows the confirm is not reported as a cancel.
    if (autoDismiss_) closeSelf();
    if (auto d = delegate()) d->selectViewFinish(personIDs);
}

void SelectViewController::showWaitView() {
    // A repeated notice must not stack a second alert over the visible one.
    if (waitView_ && waitView_->isVisible()) return;
    waitView_ = std::make_shared<platform::AlertView>(kWaitTitle, "", std::weak_ptr<platform::AlertViewDelegate>(),
                                                      std::nullopt, std::vector<std::string>{});
    auto spinner = std::make_shared<platform::ActivityIndicatorView>(platform::ActivityIndicatorStyle::Gray);
    spinner->setHidesWhenStopped(true);
    spinner->startAnimating();
    if (systemMajorVersion() >= 7) {
        waitView_->setAccessoryView(spinner);
    } else {
        // Before version 7 the spinner is placed by hand: on a 320 wide screen its left edge is at
        // 320 / 2 - 26 = 134.
        spinner->setFrame({screenWidth() / 2 - 26, 60, 12, 12});
        waitView_->addSubview(spinner);
    }
    waitView_->show();
}

void SelectViewController::dismissWaitView() {
    // Does nothing before the first alert. The pointer is kept, and the next showWaitView replaces
    // the alert once it is no longer visible.
    if (waitView_) waitView_->dismissWithClickedButtonIndex(waitView_->cancelButtonIndex(), true);
}
