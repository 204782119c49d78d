/*
 * Runs the local-services tab page: a header, a list whose rows come from the shared
 * UIDataManager, and a footer that loads further coupons. loadView builds the page and subscribes
 * it to notifications, and most later work starts from one of these. Index data flows from
 * LocalServicesStore into UIDataManager and from there into a newly built list, while coupon pages
 * refill the list in place. displayed_ and loadTime_ decide when a load may run, and
 * couponFooterState_ carries the last coupon result over to a rebuilt footer.
 */
#include "app/localservices/ui/tab/YellowPageMainTabController.h"

#include <cmath>
#include <cstdio>

#include "app/account/ui/centre/PersonalCenterController.h"
#include "app/account/ui/share/ZVShareController.h"
#include "app/dialer/DialerNotifications.h"
#include "app/foundation/AppConfiguration.h"
#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/localservices/ui/tab/LocalServicesTabClient.h"
#include "app/foundation/usage/DialerUsageRecord.h"
#include "app/jobs/schedule/ScheduleTaskManager.h"
#include "app/jobs/schedule/UpdateZipScheduleTask.h"
#include "app/localservices/IndexData.h"
#include "app/localservices/IndexJsonUtils.h"
#include "app/localservices/LocalServicesStore.h"
#include "app/localservices/ui/SearchRowView.h"
#include "app/localservices/UIDataManager.h"
#include "app/localservices/ui/UIDataManagerTable.h"
#include "app/localservices/UpdateService.h"
#include "app/presentation/PelhamManager.h"
#include "app/serviceaccounts/ui/PublicNumberCenterView.h"
#include "app/serviceaccounts/PublicNumberStore.h"
#include "app/serviceaccounts/PublicNumberProvider.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/AppContext.h"
#include "app/uikit/controls/HeaderBar.h"
#include "app/uikit/controls/ZVHeaderButton.h"
#include "app/uikit/skin/WithSkin.h"
#include "app/web/LocalStorage.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Queue.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ReviewExemptions.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TapGestureRecognizer.h"

using platform::NotificationCenter;
using platform::Value;

namespace {

// Whole seconds, so that initLoad can compare times as integers.
int32_t nowSeconds() { return static_cast<int32_t>(std::trunc(platform::Clock::now())); }

// The action is "enter" when the view loads and "selected" for each list that addUITableView
// builds.
void recordEnter(const char* action) {
    DialerUsageRecord::recordYellowPageValues("EV_YELLOWPAGE_INDEX_ENTER",
                                              Value::Dictionary{{"action", Value(action)}});
}

}  // namespace

// UIDataManager is a shared instance that outlives the page, so the page has itself dropped there
// as well as from the notification center.
YellowPageMainTabController::~YellowPageMainTabController() {
    UIDataManager::instance().deallocUI(this);
    NotificationCenter::defaultCenter().removeObserver(this);
}

// Needs the controller to be owned by a shared_ptr already, so it cannot be used in the
// constructor or the destructor.
std::weak_ptr<YellowPageMainTabController> YellowPageMainTabController::weakSelf() {
    return std::static_pointer_cast<YellowPageMainTabController>(platform::ViewController::shared_from_this());
}

// Queues a member function for the main thread. Only a weak reference travels with it, so a page
// that is gone by then is skipped and is not kept alive by the wait.
void YellowPageMainTabController::onMain(void (YellowPageMainTabController::*op)()) {
    platform::runOnMain([weak = weakSelf(), op] {
        if (auto page = weak.lock()) ((*page).*op)();
    });
}

// Creates the header, an empty first list and the subscriptions, then starts the jobs that belong
// to entering the page. The index itself is not loaded here; that waits for initLoad.
void YellowPageMainTabController::loadView() {
    const double w = screenWidth();
    auto root =
        std::make_shared<platform::View>(platform::Rect{0, 0, w, applicationFrameHeight() - 50 + headerBarTopOffset()});
    root->setBackgroundColor(platform::Color::whiteColor());
    setView(root);
    auto weak = weakSelf();
    const double top = headerBarTopOffset();

    // Header.
    PageHeaderParts header;
    header.title = platform::Localization::localizedString("YellowPage_", "");
    header.titleWidth = 120;
    installHeader(header);
    personalCenterButton_ = EntranceIcon::initWithFrame({w - 50, top, 50, 45});
    WithSkin::setSkinStyleWithHostForStyle(*personalCenterButton_, this, std::string());
    personalCenterButton_->setDelegate(std::weak_ptr<EntranceIconDelegate>(weak.lock()));
    headerBar()->addSubview(personalCenterButton_);
    // The back button of a web page opened in the tab lies over the header, hidden until then.
    backButton_ = PageHeader::button(SkinHost(this), {.frame = {0, 0, 50, 45},
                                                      .style = "default_backButton_style",
                                                      .action =
                                                          [weak] {
                                                              if (auto page = weak.lock()) page->gobackBtnPressed();
                                                          },
                                                      .hidden = true});
    root->addSubview(backButton_);
    // Sits directly left of the personal center button: on a screen 360 wide it covers 270 to 310
    // and the button 310 to 360.
    pnCenter_ = PublicNumberCenterView::initWithFrame({w - 90, top, 40, 45});
    headerBar()->addSubview(pnCenter_);

    UpdateService::instance().checkDeployForLocalZip();
    // The load state is reset before observe() subscribes, so the first notification finds a page
    // that has loaded nothing. A loadTime_ of -1 fails the "> 0" test in initLoad and so never
    // counts as a recent load.
    displayed_ = false;
    loadTime_ = -1;
    addUITableView();
    observe();
    ScheduleTaskManager::scheduleManager()->addScheduleTask(UpdateZipScheduleTask::task());
    // The packaged pages are unpacked only while no value is stored under this key.
    if (!UserDefaultsCatalogue::read(UserDefaultsCatalogue::kZipInitUnzip)) LocalServicesStore::deployPackagedPages();
    recordEnter("enter");
    const auto tag = UserDefaultsCatalogue::read(UserDefaultsCatalogue::kYpUserTag);
    // A missing tag and "new" both become "old"; another value is left as it is.
    if (!tag || *tag == "new") UserDefaultsCatalogue::write(UserDefaultsCatalogue::kYpUserTag, "old");
    UserDefaultsCatalogue::remove(UserDefaultsCatalogue::kIndexCategoryBlackList);
    // A page that is not the home page shows the back button in place of the public number entry
    // and does not register as UIDataManager's view controller, so that role stays with the home
    // page.
    if (notHome_) {
        backButton_->setHidden(false);
        pnCenter_->setHidden(true);
    } else {
        UIDataManager::instance().setViewController(weak.lock());
    }
    // With no unread messages counted, the accounts are refreshed; the callback posts the
    // notification that observe() ties to updateYPRedHint, which redraws the entry.
    if (PublicNumberProvider::getNewMsgCount() == 0)
        PublicNumberStore::refreshAll(1, [] { NotificationCenter::defaultCenter().post(N_PUBLIC_NUMBER_UPDATE); });
    NotificationCenter::defaultCenter().addObserver<YellowPageMainTabController>(
        weak.lock(), N_PELHAM_LOAD_CONFIG_SUCCESS, nullptr,
        [](YellowPageMainTabController& page, const platform::Notification&) { page.getPelhamToast(); });
    NotificationCenter::defaultCenter().addObserver<YellowPageMainTabController>(
        weak.lock(), N_APPLICATION_BECOME_ACTIVE, nullptr,
        [](YellowPageMainTabController& page, const platform::Notification&) { page.onNotiBecomeActive(); });
}

// Ties each notification to a member function without arguments. loadView has to call it once
// only, since another call would subscribe the page again.
void YellowPageMainTabController::observe() {
    auto self = weakSelf().lock();
    auto on = [&self](const char* name, void (YellowPageMainTabController::*op)()) {
        NotificationCenter::defaultCenter().addObserver<YellowPageMainTabController>(
            self, name, nullptr, [op](YellowPageMainTabController& page, const platform::Notification&) {
                // On the main thread the operation runs at once, within the post; from another
                // thread it is passed on through onMain, because the operations touch views.
                if (platform::isMainThread()) return (page.*op)();
                page.onMain(op);
            });
    };
    // Selecting the tab is what first lets the page load: until initLoad has set displayed_, the
    // loadData calls triggered by the notifications below return without effect.
    on(N_SELECTED_YELLOWPAGE, &YellowPageMainTabController::initLoad);
    on(UpdateService::N_INDEX_REQUEST_SUCCESS, &YellowPageMainTabController::loadData);
    on(IndexJsonUtils::kSuccessNotification, &YellowPageMainTabController::loadIndexData);
    on(IndexJsonUtils::kFailedNotification, &YellowPageMainTabController::loadIndexDataFailed);
    on(UpdateService::N_ZIP_DEPLOY_SUCCESS, &YellowPageMainTabController::loadData);
    on(N_CHANGE_CITY_SUCCESS, &YellowPageMainTabController::cityChanged);
    on(UpdateService::N_COUPON_REQUEST_SUCCESS, &YellowPageMainTabController::loadCouponData);
    on(UpdateService::N_COUPON_REQUEST_FAILED, &YellowPageMainTabController::loadCouponDataFailed);
    on(N_PUBLIC_NUMBER_UPDATE, &YellowPageMainTabController::updateYPRedHint);
}

// Replaces the list with a new, empty one. The tap recognizer and the dimming layer are made on
// the first call only and kept through later rebuilds. The caller must reload the list and add a
// footer afterwards.
void YellowPageMainTabController::addUITableView() {
    auto root = view();
    // The footer belongs to the old list and goes with it; clearing the pointer keeps the scroll
    // callbacks from reaching a footer that is no longer shown.
    if (allContentView_) allContentView_->removeFromSuperview();
    if (loadMoreFootView_) loadMoreFootView_->removeFromSuperview();
    loadMoreFootView_.reset();
    auto self = weakSelf().lock();
    const double w = screenWidth(), listHeight = heightAdaptedToScreen(365);
    allContentView_ = std::make_shared<platform::TableView>(platform::Rect{0, headerBarHeight(), w, listHeight},
                                                            platform::TableViewStyle::Plain);
    allContentView_->setTableFooterView(std::make_shared<platform::View>(platform::Rect{0, 0, w, 0}));
    allContentView_->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    allContentView_->setDataSource(std::weak_ptr<platform::TableViewDataSource>(self));
    allContentView_->setTableDelegate(std::weak_ptr<platform::TableViewDelegate>(self));
    WithSkin::setSkinStyleWithHostForStyle(*allContentView_, this, std::string("defaultBackground_color"));
    allContentView_->setShowsVerticalScrollIndicator(false);
    // After a rebuild the new list must go under the existing dimming layer; added on top, it
    // would cover the layer and take its taps.
    if (accessoryView_)
        root->insertSubviewBelowSubview(allContentView_, accessoryView_.get());
    else
        root->addSubview(allContentView_);
    // Repeated for each new list, or the manager would go on working with the one just removed.
    UIDataManager::instance().setTableView(allContentView_);

    if (!keyboardTap_) {
        std::weak_ptr<YellowPageMainTabController> weak = self;
        keyboardTap_ = std::make_shared<platform::TapGestureRecognizer>([weak](platform::GestureRecognizer&) {
            if (auto page = weak.lock()) page->hideKeyboard();
        });
        // Without this a recognized tap would cancel the touch in the view below it, and the cells
        // would not get their clicks.
        keyboardTap_->setCancelsTouchesInView(false);
        root->addGestureRecognizer(keyboardTap_);
    }
    if (!accessoryView_) {
        std::weak_ptr<YellowPageMainTabController> weak = self;
        // Transparent until controlAccessoryView raises its alpha. A tap on it fades it out again,
        // which also closes the search keyboard.
        accessoryView_ = std::make_shared<platform::Button>(platform::Rect{0, headerBarHeight() + 45, w, listHeight});
        accessoryView_->setBackgroundColor(platform::Color::blackColor());
        accessoryView_->setAlpha(0);
        // As tall as the list but 45 points lower: its foot lies under the tab bar.
        platform::ReviewExemptions::exempt(accessoryView_, platform::kReviewBounds,
                                           "the dimming layer is as tall as the list it starts 45 points below");
        accessoryView_->addAction(
            [weak](platform::Control&, const platform::Event*) {
                if (auto page = weak.lock()) page->controlAccessoryView(0);
            },
            platform::ControlEvents::TouchUpInside);
        root->addSubview(accessoryView_);
    }
    recordEnter("selected");
}

// Compares the stored city with the one the list was last shown for. If they match, or no city is
// stored, only the rows are reloaded; if the city is "B" and the selection is "A" or missing, the
// page reloads through cityChanged.
void YellowPageMainTabController::viewWillAppear(bool animated) {
    platform::ViewController::viewWillAppear(animated);
    // The push kit starts and the device is reported each time the tab shows.
    platform::Client<LocalServicesTabClient>::get().startPush(
        UserDefaultsCatalogue::read(UserDefaultsCatalogue::kApplePushToken).value_or(""));
    const Value city = LocalStorage::getItemWithKey(UserDefaultsCatalogue::kCity.name);
    const auto selected = UserDefaultsCatalogue::read(UserDefaultsCatalogue::kIndexCitySelected);
    if (!city.isString() || (selected && *selected == city.stringValue())) {
        if (allContentView_) allContentView_->reloadData();
    } else {
        cityChanged();
        // Recorded so that the next appearance with the same city takes the cheap path above.
        UserDefaultsCatalogue::write(UserDefaultsCatalogue::kIndexCitySelected, city.stringValue());
    }
    if (pnCenter_) pnCenter_->redraw();
    if (personalCenterButton_) personalCenterButton_->refresh();
}

// Runs when the tab is selected. The first time, or after a city change, it loads the list and
// refreshes the store. Later selections only refresh the store, and not even that within
// kReloadGateSeconds of the last time; the list is then redrawn when a notification calls
// loadData.
void YellowPageMainTabController::initLoad() {
    const bool recent = loadTime_ > 0 && nowSeconds() - loadTime_ < kReloadGateSeconds;
    if (!displayed_) {
        // Must be set before loadData below, which returns at once while it is false.
        displayed_ = true;
        if (recent) return;
        loadTime_ = nowSeconds();
        ZVShareController::registerWeiXinApp();
        loadData();
    } else {
        if (recent) return;
        loadTime_ = nowSeconds();
    }
    // The background work needs nothing of the page (and never holds it there).
    LocalServicesStore::refresh();
}

// Reads the index from the store and rebuilds the list and its footer in the callback. The page is
// held weakly, so one closed in the meantime is left alone.
void YellowPageMainTabController::loadData() {
    if (!displayed_) return;
    auto weak = weakSelf();
    LocalServicesStore::loadIndex([weak](std::shared_ptr<IndexData> local) {
        auto page = weak.lock();
        if (!page) return;
        page->localData_ = local;
        // The manager must take in the new data before the list is rebuilt and reloaded, because
        // section counts, row counts and cells are all read from it.
        UIDataManager::instance().updateToUIData();
        page->addUITableView();
        auto list = page->allContentView_;
        // Reloading first gives contentSize its new height, and the footer is placed at exactly
        // that height, just below the last row.
        list->reloadData();
        const auto size = list->frame().size;
        auto footer = LoadMoreTableFooterView::initWithFrame({0, list->contentSize().height, size.width, size.height});
        footer->setDelegate(std::weak_ptr<LoadMoreTableFooterDelegate>(page));
        footer->setScrView(list);
        list->addSubview(footer);
        page->loadMoreFootView_ = footer;
        // The new footer knows nothing of earlier coupon requests. Replaying the saved result
        // keeps "no more" or "failed" on show when the index is reloaded after the coupons have
        // answered.
        if (page->couponFooterState_ == LoadMoreTableFooterView::NoMore)
            footer->loadMoreScrollViewDataSourceNoMore(*list);
        else if (page->couponFooterState_ == LoadMoreTableFooterView::Failed)
            footer->loadMoreScrollViewDataSourceFailed(*list);
    });
}

// Coupons are requested after a successful index load and after a failed one alike; only success
// also rebuilds the list.
void YellowPageMainTabController::loadIndexData() {
    loadData();
    LocalServicesStore::requestFirstCoupons();
}

void YellowPageMainTabController::loadIndexDataFailed() { LocalServicesStore::requestFirstCoupons(); }

// Makes initLoad treat the page as never loaded: displayed_ = false selects the branch that calls
// loadData, and loadTime_ = 0 gets past the time gate even if the last load was a moment ago. A
// saved width of 0 stops doneLoadingTableViewData from scrolling to a position in the old city's
// list.
void YellowPageMainTabController::cityChanged() {
    couponFooterState_ = LoadMoreTableFooterView::Normal;  // the other city's answer
    displayed_ = false;
    loadTime_ = 0;
    savedFrame_.size.width = 0;
    initLoad();
}

// Takes a coupon answer into the store's data; the flag passed on says whether it added anything.
void YellowPageMainTabController::loadCouponData() {
    auto weak = weakSelf();
    LocalServicesStore::loadCoupons([weak](bool added) {
        if (auto tab = weak.lock()) tab->finishCouponPage(added);
    });
}

// Ends a coupon load. With nothing added the rows stay as they are and the footer changes to "no
// more"; otherwise the list is refilled and the footer moved.
void YellowPageMainTabController::finishCouponPage(bool added) {
    couponFooterState_ = added ? LoadMoreTableFooterView::Normal : LoadMoreTableFooterView::NoMore;
    if (!added) {
        reloading_ = false;
        if (loadMoreFootView_ && allContentView_)
            loadMoreFootView_->loadMoreScrollViewDataSourceNoMore(*allContentView_);
        return;
    }
    // The order matters: the manager's data first, then the rows, then the footer at the new
    // content height, and last the return to the saved position, which needs the finished layout.
    UIDataManager::instance().updateToUIData();
    if (!allContentView_) return;
    allContentView_->reloadData();
    const auto size = allContentView_->frame().size;
    if (loadMoreFootView_)
        loadMoreFootView_->setFrame({0, allContentView_->contentSize().height, size.width, size.height});
    doneLoadingTableViewData();
}

// Clearing reloading_ lets scrolling drive the footer again, and the saved state keeps the failure
// visible if the list is rebuilt.
void YellowPageMainTabController::loadCouponDataFailed() {
    couponFooterState_ = LoadMoreTableFooterView::Failed;
    reloading_ = false;
    if (loadMoreFootView_ && allContentView_) loadMoreFootView_->loadMoreScrollViewDataSourceFailed(*allContentView_);
}

// Starts loading the next coupon page. The list is frozen for kCouponWaitSeconds, then released,
// and only then is the request sent, with an empty query id if the manager has none. The answer
// comes back through loadCouponData or loadCouponDataFailed.
void YellowPageMainTabController::reloadTableViewDataSource() {
    couponFooterState_ = LoadMoreTableFooterView::Normal;
    // Stays true until the answer arrives; meanwhile scrollViewDidScroll no longer feeds the
    // footer.
    reloading_ = true;
    if (allContentView_) allContentView_->setScrollEnabled(false);
    auto weak = weakSelf();
    platform::Queue::main()->after(std::chrono::duration<double>(kCouponWaitSeconds), [weak] {
        auto page = weak.lock();
        if (!page) return;
        if (page->allContentView_) {
            page->allContentView_->setScrollEnabled(true);
            // Remembers the part of the list in view, so that doneLoadingTableViewData can return
            // to it once the new rows are in.
            page->savedFrame_ = page->allContentView_->bounds();
        }
        LocalServicesStore::requestCoupons(UIDataManager::instance().queryId().value_or(""));
    });
}

void YellowPageMainTabController::doneLoadingTableViewData() {
    reloading_ = false;
    if (!allContentView_) return;
    if (loadMoreFootView_) loadMoreFootView_->loadMoreScrollViewDataSourceDidFinishedLoading(*allContentView_);
    // A width of 0 means that no position is saved, as after a city change. The jump is not
    // animated, so the list seems to stay where it was.
    if (savedFrame_.size.width > 0) allContentView_->scrollRectToVisible(savedFrame_, false);
}

int YellowPageMainTabController::numberOfSections(platform::TableView&) {
    return UIDataManager::instance().sectionCount();
}

int YellowPageMainTabController::numberOfRowsInSection(platform::TableView&, int section) {
    return UIDataManager::instance().rowCountWithSectionIndex(section);
}

double YellowPageMainTabController::heightForRowAtIndexPath(platform::TableView&, platform::IndexPath indexPath) {
    return UIDataManagerTable::heightForRowWithIndexPath(UIDataManager::instance(), indexPath);
}

// Of the optional table callbacks only the section count and the row height are reported as
// present; the answer for the others is false.
bool YellowPageMainTabController::implements(platform::TableOptional option) const {
    return option == platform::TableOptional::NumberOfSections || option == platform::TableOptional::HeightForRow;
}

// A recycled cell is used only if it accepts the new row's data. If there is none, or
// resetDataWithCell returns false, a new cell is created under the same identifier and given its
// fixed look here.
std::shared_ptr<platform::TableViewCell> YellowPageMainTabController::cellForRowAtIndexPath(
    platform::TableView& table, platform::IndexPath indexPath) {
    auto& manager = UIDataManager::instance();
    const std::string identifier = manager.getIdentifierWithIndexPath(indexPath);
    auto cell = table.dequeueReusableCellWithIdentifier(identifier);
    if (cell && UIDataManagerTable::resetDataWithCell(manager, *cell, indexPath)) return cell;
    cell = UIDataManagerTable::createViewWithIndexPath(manager, indexPath, identifier);
    cell->setBackgroundColor(platform::Color::whiteColor());
    cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    return cell;
}

// Skipped during a coupon load, so that scrolling does not disturb the footer's loading state.
void YellowPageMainTabController::scrollViewDidScroll(platform::ScrollView& scrollView) {
    if (!reloading_ && loadMoreFootView_) loadMoreFootView_->loadMoreScrollViewDidScroll(scrollView);
}

void YellowPageMainTabController::scrollViewDidEndDragging(platform::ScrollView& scrollView, bool) {
    if (loadMoreFootView_) loadMoreFootView_->loadMoreScrollViewDidEndDragging(scrollView);
}

// Fades the dimming layer to the given alpha. When the target is 0 the search bar gives up the
// keyboard, but only after the 0.2 s fade has ended; with a higher alpha the keyboard is left
// alone.
void YellowPageMainTabController::controlAccessoryView(double alpha) {
    if (!accessoryView_) return;
    auto layer = accessoryView_;
    platform::View::animateWithDuration(
        0.2, [layer, alpha] { layer->setAlpha(alpha); },
        [alpha](bool) {
            if (alpha > 0) return;
            if (auto bar = UIDataManager::instance().searchBar()) bar->resignFirstResponder();
        });
}

void YellowPageMainTabController::hideKeyboard() {
    if (auto bar = UIDataManager::instance().searchBar()) bar->resignFirstResponder();
}

// Prefers the navigation controller the page is in and falls back to the app's own; with neither,
// the tap does nothing.
void YellowPageMainTabController::onEntranceClick() {
    if (auto navigation = navigationController())
        navigation->pushViewController(std::make_shared<PersonalCenterController>(), true);
    else if (auto root = AppContext::get().navigationController())
        root->pushViewController(std::make_shared<PersonalCenterController>(), true);
}

void YellowPageMainTabController::gobackBtnPressed() {
    if (auto navigation = navigationController()) navigation->popViewController(true);
}

// The check covers a notification that comes before loadView has created the entry.
void YellowPageMainTabController::updateYPRedHint() {
    if (pnCenter_) pnCenter_->redraw();
}

// Refreshes the personal center button once the configuration is loaded; while PelhamManager is
// not ready the button keeps its present state.
void YellowPageMainTabController::getPelhamToast() {
    if (PelhamManager::isReady() && personalCenterButton_) personalCenterButton_->refresh();
}
