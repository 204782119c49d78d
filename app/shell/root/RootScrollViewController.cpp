/*
 * Runs the three-tab root page: contacts at index 0, dial pad at 1 and local services at 2, side
 * by side in a paging view above a tab bar. viewDidLoad builds the frame and attaches only the
 * dial pad; the local-services view is built on the next main-queue pass, and both other pages are
 * attached once the call log reports a change, contacts waiting for the initial data as well. A
 * clear view over the bar holds back touches until then. A tab click arrives through the bar's
 * delegate call, which tidies the pages being left and prepares the new one.
 */
#include "app/shell/root/RootScrollViewController.h"

#include "app/dialer/ui/operation/LongGestureController.h"
#include "app/dialer/DialerNotifications.h"
#include "app/dialer/ui/DialerSearchResultViewController.h"
#include "app/dialer/ui/DialerViewController.h"
#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/shell/root/RootNotifications.h"
#include "app/shell/root/RootScrollView.h"
#include "app/shell/root/testing/ScopedRootTabPages.h"
#include "app/contactlist/ui/AllViewController.h"
#include "app/contactlist/ui/ContactViewController.h"
#include "app/contactlist/ui/FilterContactResultListView.h"
#include "app/contactlist/ui/SearchResultViewController.h"
#include "app/localservices/ui/tab/YellowPageMainTabController.h"
#include "app/account/ui/alerts/CheckboxAlertView.h"
#include "app/uikit/DefaultUIAlertViewHandler.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/skin/WithSkin.h"
#include "app/uikit/sheets/Toast.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "app/uikit/AppContext.h"
#include "platform/dispatch/Queue.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/Window.h"

using platform::NotificationCenter;

namespace {

// Used for the height of the bar and subtracted from the page height, so the pages end where the
// bar begins.
constexpr double kTabBarHeight = 50;

// Empty but in tests (testing/ScopedRootTabPages.h): the application's pages.
root_page::TabPages gTabPages;

template <class T>
std::shared_ptr<platform::ViewController> make(const root_page::TabPages::Maker& maker) {
    // A maker that is not set, or that returns null, falls back to the application's own page type
    // T, so the result is never null.
    if (maker)
        if (auto page = maker()) return page;
    return std::make_shared<T>();
}

// Accepts null, since a page may not have a long-press controller yet.
void leaveLongPressMode(const std::shared_ptr<LongGestureController>& c) {
    if (c) c->exitLongGestureModeWhenScrollView();
}

}  // namespace

// Declared for tests in testing/ScopedRootTabPages.h.
root_page::TabPages root_page::exchangeTabPagesForTesting(TabPages pages) {
    // After the swap the by-value parameter holds the previous makers, so a caller can put them
    // back by passing the returned value in again.
    std::swap(gTabPages, pages);
    return pages;
}

RootScrollViewController::RootScrollViewController() : FennickViewController(PageView::Own) {}

RootScrollViewController::~RootScrollViewController() {
    NotificationCenter::defaultCenter().removeObserver(this);
    contactViewController_.reset();
    dialViewController_.reset();
    filterViewController_.reset();
}

// Looks at the bottom of the navigation stack, so the root page is found even while other pages
// cover it. Null without a navigation controller, with an empty stack, or when the bottom page is
// of another type.
std::shared_ptr<RootScrollViewController> RootScrollViewController::sharedRootPage() {
    auto nav = AppContext::get().navigationController();
    if (!nav) return nullptr;
    auto stack = nav->viewControllers();
    return stack.empty() ? nullptr : std::dynamic_pointer_cast<RootScrollViewController>(stack.front());
}

// Unlike sharedRootPage(), this is true only while no other page covers the root.
bool RootScrollViewController::isRootOnTop() {
    auto nav = AppContext::get().navigationController();
    return nav && std::dynamic_pointer_cast<RootScrollViewController>(nav->topViewController()) != nullptr;
}

double RootScrollViewController::pageHeight() const {
    // With a frame height of 548 and a top offset of 20, the pages are 548 - 50 + 20 = 518 high.
    return applicationFrameHeight() - kTabBarHeight + headerBarTopOffset();
}

void RootScrollViewController::viewDidLoad() {
    auto self = std::static_pointer_cast<RootScrollViewController>(shared_from_this());
    auto root = view();
    const double w = screenWidth(), ph = pageHeight();

    // Must match the dial pad's place in viewControllers_ and the button selected below; a click
    // on the selected index is ignored.
    selectedIndex_ = 1;
    root->setAutoresizingMask(platform::Autoresizing::FlexibleHeight);

    // The pages; only the dial pad's view is made now (it is the first frame).
    dialViewController_ = make<DialerViewController>(gTabPages.dial);
    if (auto dial = std::dynamic_pointer_cast<DialerViewController>(dialViewController_)) dial->setParent(self);
    auto contacts = make<ContactViewController>(gTabPages.contacts);
    auto yellowPage = make<YellowPageMainTabController>(gTabPages.yellowPage);

    auto text = [](const char* key) { return platform::Localization::localizedString(key, ""); };
    // The position in this list is the tab index and also the page's place in the paging view.
    // Code below relies on it with fixed numbers: 0 contacts, 1 dial pad, 2 local services.
    viewControllers_ = {
        {text("Contact_"), "contactViewController_tabBar_style", contacts, 1},
        {text("Dialpad_"), "dialerViewController_tabBar_style", dialViewController_, 2},
        {text("YellowPage_"), "favorViewController_tabBar_style", yellowPage, 1},
    };

    auto& skins = ZVDialerResourceManager::sharedManager();
    root->setBackgroundColor(skins.getUIColorFromNumberString(std::string("defaultBackground_color")));
    skins.addSkinHandlerForView(root);

    const platform::Rect barFrame{0, root->frame().size.height - kTabBarHeight, root->frame().size.width,
                                  kTabBarHeight};
    tabBar_ = RootTabBar::initWithFrame(barFrame);
    tabBar_->setDelegate(self);
    tabBar_->loadItemWithCount(3);
    WithSkin::setSkinStyleWithHostForStyle(*tabBar_, root, std::string("DRAW_RECT_STYLE"));
    tabBar_->setBackgroundColor(platform::Color::whiteColor());
    // The bar stays on the bottom edge when the navigation controller gives the root view
    // the whole screen.
    tabBar_->setAutoresizingMask(platform::Autoresizing::FlexibleTopMargin);
    root->addSubview(tabBar_);

    // Swallows every touch meant for the tab bar until the contacts page is in place.
    blockTabSelectionView_ = std::make_shared<platform::View>(barFrame);
    blockTabSelectionView_->setBackgroundColor(platform::Color::clearColor());
    blockTabSelectionView_->setAutoresizingMask(platform::Autoresizing::FlexibleTopMargin);
    // Added after the tab bar, so it lies over the bar and receives the touches first. It stops
    // fingers only; selectTabIndex() still reaches the bar.
    root->addSubview(blockTabSelectionView_);

    rootView_ = RootScrollView::initWithFrame({0, 0, w, ph});
    // The two views are linked both ways, since each has to tell the other about a change of page.
    rootView_->setRootTabBarView(tabBar_);
    tabBar_->setRootScrollView(rootView_);
    // Under the tab bar: the pages end where the bar starts, and the bar is drawn over them.
    root->insertSubviewBelowSubview(rootView_, tabBar_.get());

    // The bar shows the dial pad as selected before its page is attached. This needs rootView_,
    // because loadViewControllerFromIndex() does nothing without it.
    tabBar_->firstSelectButtonAtIndex(1);
    loadViewControllerFromIndex(1);

    NotificationCenter::defaultCenter().addObserver<RootScrollViewController>(
        self, N_CALL_LOG_LIST_CHANGED, nullptr,
        [](RootScrollViewController& c, const platform::Notification&) { c.loadOtherPage(); });

    // The first frame shows only the dial pad: the local-services page builds its view,
    // off screen, on the main queue's next pass.
    std::weak_ptr<RootScrollViewController> weak = self;
    // The weak reference keeps the queued block from extending the page's life; if the page is
    // gone by then, nothing is built.
    platform::Queue::main()->async([weak] {
        if (auto page = weak.lock()) page->buildLocalServicesView();
    });
}

void RootScrollViewController::buildLocalServicesView() {
    // Does nothing when the tabs are not set up or the view already exists, so the queued call and
    // a click on the tab can come in either order.
    if (viewControllers_.size() < 3 || !viewControllers_[2].viewController) return;
    auto page = viewControllers_[2].viewController;
    if (page->isViewLoaded()) return;
    // Asking for view() is what builds it. The view gets the frame it will have at index 2 but is
    // not attached here; loadViewControllerFromIndex() does that later.
    page->view()->setFrame({2 * screenWidth(), 0, screenWidth(), pageHeight()});
}

void RootScrollViewController::loadOtherPage() {
    // Never inside the posting call: the page loading is queued on the main queue.
    std::weak_ptr<RootScrollViewController> weak =
        std::static_pointer_cast<RootScrollViewController>(shared_from_this());
    platform::Queue::main()->async([weak] {
        auto self = weak.lock();
        if (!self) return;
        // Local services is attached before contacts, because the contacts step may lift the block
        // on the tab bar, and by then the page at index 2 has to be in place.
        self->loadViewControllerFromIndex(2);
        self->loadContactView();
    });
}

// Attaches a page at its place in the paging view and makes it a child controller. Both steps are
// checked separately, so repeated calls are harmless. With a width of 320, index 2 lands at x =
// 640. An index out of range or a missing page is ignored.
void RootScrollViewController::loadViewControllerFromIndex(unsigned index) {
    if (index >= viewControllers_.size() || !rootView_) return;
    auto page = viewControllers_[index].viewController;
    if (!page) return;
    auto pageView = page->view();
    if (pageView->superview() != rootView_) {
        const double w = screenWidth();
        pageView->setFrame({index * w, 0, w, pageHeight()});
        rootView_->addSubview(pageView);
    }
    if (page->parentViewController().get() != this) addChildViewController(page);
}

void RootScrollViewController::loadContactView() {
    // Observe before reading the flag, so that a load ending in between is not missed;
    // a second completion does nothing.
    if (!observingInitialData_ && !StartupState::isDataInitialized()) {
        observingInitialData_ = true;
        NotificationCenter::defaultCenter().addObserver<RootScrollViewController>(
            std::static_pointer_cast<RootScrollViewController>(shared_from_this()), N_INITIAL_DATA_COMPLETED, nullptr,
            [](RootScrollViewController& c, const platform::Notification&) { c.onInitialDataCompleted(); });
    }
    if (StartupState::isDataInitialized()) onInitialDataCompleted();
}

// May be called from any thread and more than once. A call from another thread waits until the
// main thread has done the work, so the poster must not hold anything the main thread needs. On a
// second call the cover is already gone and the page already attached.
void RootScrollViewController::onInitialDataCompleted() {
    if (!platform::isMainThread()) {
        auto self = std::static_pointer_cast<RootScrollViewController>(shared_from_this());
        platform::Queue::main()->sync([self] { self->onInitialDataCompleted(); });
        return;
    }
    // The cover goes just before the contacts page is attached, in the same main-thread call, so
    // no touch can be handled in between.
    if (blockTabSelectionView_) {
        blockTabSelectionView_->removeFromSuperview();
        blockTabSelectionView_.reset();
    }
    loadViewControllerFromIndex(0);
}

void RootScrollViewController::selectTabIndex(int index) {
    if (tabBar_) tabBar_->selectTabAtIndex(index);
}

// Follows selectedIndex_, not the scroll position; null before the tabs are set up.
std::shared_ptr<platform::ViewController> RootScrollViewController::currentPage() const {
    return selectedIndex_ < viewControllers_.size() ? viewControllers_[selectedIndex_].viewController : nullptr;
}

// True only when all the steps of loadViewControllerFromIndex() are done. isViewLoaded() is asked
// before view(), because view() would build a missing view and change what is being tested.
bool RootScrollViewController::isPageLoaded(unsigned index) const {
    if (index >= viewControllers_.size() || !rootView_) return false;
    auto page = viewControllers_[index].viewController;
    return page && page->isViewLoaded() && page->view()->superview() == rootView_ &&
           page->parentViewController().get() == this;
}

// An index out of range gives an empty RootTab, so a caller has to expect a null viewController.
RootTab RootScrollViewController::attrForTabAtIndex(unsigned index) {
    return index < viewControllers_.size() ? viewControllers_[index] : RootTab{};
}

// The tests below look at the new index and not at the old one. Going from contacts to local
// services (0 to 2) therefore tidies both the dial pad and the contacts page, even though only
// contacts was showing; the clean-up has to tolerate a page that was not in use.
void RootScrollViewController::customTabBarClickedButtonAtIndex(RootTabBar&, unsigned index) {
    // A second tap on the current tab ends here, with no clean-up and no broadcast.
    if (index == selectedIndex_) return;
    selectedIndex_ = index;
    auto& center = NotificationCenter::defaultCenter();
    if (index != 1) {
        // The dial pad is left: back to all calls, out of edit and long-press modes.
        if (auto dial = std::dynamic_pointer_cast<DialerViewController>(dialViewController_)) {
            dial->onClickFilter(0);
            dial->exitEditingMode();
            leaveLongPressMode(dial->longGestureController());
            if (auto search = dial->search_result_viewcontroller()) leaveLongPressMode(search->longGestureController());
        } else if (dialViewController_ && gTabPages.dialTidy) {
            // The copy is called and not the shared entry, so the function outlives a swap of
            // gTabPages made while it runs.
            auto tidy = gTabPages.dialTidy;
            tidy(*dialViewController_);
        }
        center.post(N_GESTURE_HIDE_UNREGN_BAR);
    }
    if (index != 0) {
        if (auto contacts = std::dynamic_pointer_cast<ContactViewController>(viewControllers_[0].viewController))
            contacts->exitEditingMode();
        if (contactViewController_) {
            leaveLongPressMode(contactViewController_->longGestureController());
            if (auto search = contactViewController_->search_result_controller())
                leaveLongPressMode(search->longGestureController());
        }
        if (filterViewController_) leaveLongPressMode(filterViewController_->longGestureController());
    }
    if (index == 2) {
        // Chosen before the main queue built it: built now, so that its first display is
        // not undone by the build.
        buildLocalServicesView();
        if (auto yellowPage =
                std::dynamic_pointer_cast<YellowPageMainTabController>(viewControllers_[2].viewController))
            yellowPage->initLoad();
        // Posted last, so receivers find the view built and its first load already started.
        center.post(N_SELECTED_YELLOWPAGE);
    }
}

bool RootScrollViewController::canPop() const {
    auto nav = navigationController();
    // False while the root is the only page, since the stack then has size 1 and there is nothing
    // to go back to.
    return nav && nav->viewControllers().size() > 1;
}

void RootScrollViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    ZVDialerResourceManager::sharedManager().makeSureStatusBarChanged();
    // The pop gesture belongs to the navigation controller, and another page may have taken its
    // delegate meanwhile, so it is claimed again on each appearance.
    if (auto nav = navigationController())
        if (auto pop = nav->interactivePopGestureRecognizer())
            pop->setDelegate(std::static_pointer_cast<RootScrollViewController>(shared_from_this()));
    showPendingBonus();
}

// Shows a stored bonus message at most once, in the form its stored kind asks for, and then clears
// both values. On a tab other than the dial pad it returns before clearing, so the message waits
// for a later appearance there.
void RootScrollViewController::showPendingBonus() {
    if (selectedIndex_ != 1) return;
    const std::string message = UserDefaultsCatalogue::read(UserDefaultsCatalogue::kAppTaskBonus).value_or("");
    if (message.empty()) return;
    switch (UserDefaultsCatalogue::read(UserDefaultsCatalogue::kAppTaskBonusAlertId)) {
    case 0: DefaultUIAlertViewHandler::showAlertViewDismissIn(message, std::nullopt, 5); break;
    // Passes the name of a defaults key and not its value, so the alert can store the checkbox
    // under it.
    case 1: CheckboxAlertView::showAlertTitle(message, TASK_BONUS_DAILY_ALERT.name); break;
    case 2: {
        // Without a window no toast is shown, yet the message is still cleared below.
        auto windows = platform::Application::sharedApplication().windows();
        if (!windows.empty()) Toast::makeToast(*windows.front(), message, 2, std::string(ToastPositionUpKeyboard));
        break;
    }
    default: break;  // an unknown kind drops the message
    }
    // Clearing the text is what stops a repeat, since an empty message returns early above; the
    // kind goes back to 0, the plain alert.
    UserDefaultsCatalogue::write(UserDefaultsCatalogue::kAppTaskBonus, "");
    UserDefaultsCatalogue::write(UserDefaultsCatalogue::kAppTaskBonusAlertId, 0);
}

void RootScrollViewController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    // The bar can be missing if the view was never loaded; the same check guards
    // viewDidDisappear().
    if (tabBar_) tabBar_->rootViewAppear();
}

void RootScrollViewController::viewDidDisappear(bool animated) {
    ViewController::viewDidDisappear(animated);
    if (tabBar_) tabBar_->rootViewDisappear();
}

void RootScrollViewController::viewDidUnload() { blockTabSelectionView_.reset(); }
