/*
 * Feeds a table from the current search result and coordinates it with the long-press controller.
 * New hits enter through refreshMyResult, which stores them, leaves the open-row mode and reloads;
 * the table callbacks then read result_ by row. Photo-area taps go to the controller, and
 * enterLongGestureMode and exitLongGestureMode both reload so that row heights follow the mode. A
 * contact change goes to the delegate, which supplies a fresh result later. The table, the
 * controller and the observer exist only once viewDidLoad has run.
 */
#include "app/contactlist/ui/SearchResultViewController.h"

#include "app/dialer/ui/operation/LongGestureController.h"
#include "app/contactlist/ui/ContactSearchResultCell.h"
#include "app/contactlist/ui/PhotoAreaButton.h"
#include "app/contactpage/ui/ContactInfoManager.h"
#include "app/contacts/ContactCacheChangeCommand.h"
#include "app/numbers/SearchResultModel.h"
#include "app/search/SearchItemModel.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/AppContext.h"
#include "app/uikit/rows/ZVCreateCell.h"
#include "app/uikit/skin/SkinHandler.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/dispatch/Queue.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"

namespace {

// Turns a negative row or a missing result into null before the cast to size_t, where -1 would
// become a huge index.
std::shared_ptr<SearchItemModel> hitIn(const std::shared_ptr<SearchResultModel>& result, int row) {
    if (!result || row < 0) return nullptr;
    return result->rowAs<SearchItemModel>(static_cast<size_t>(row));
}

}  // namespace

SearchResultViewController::SearchResultViewController() : FennickViewController(PageView::Own) {}

SearchResultViewController::~SearchResultViewController() {
    if (longGestureController_) longGestureController_->tearDown();
    // The check keeps destruction from asking for a view that was never loaded.
    if (auto v = isViewLoaded() ? view() : nullptr) {
        SkinHandler::removeRecursively(v);
        ZVDialerResourceManager::sharedManager().removeSkinHandlerForView(v.get());
    }
    unregisterPersonDataChangeNotification();
}

// Needs a shared_ptr already owning the page, so it can't be used in the constructor or
// destructor; the wiring that depends on it sits in viewDidLoad.
std::shared_ptr<SearchResultViewController> SearchResultViewController::self() {
    return std::static_pointer_cast<SearchResultViewController>(shared_from_this());
}

void SearchResultViewController::viewDidLoad() {
    platform::ViewController::viewDidLoad();
    auto me = self();
    const float height = heightAdaptedToScreen(320);
    tableView_ = std::make_shared<platform::TableView>(platform::Rect{0, 0, screenWidth(), height},
                                                       platform::TableViewStyle::Plain);
    ZVCreateCell::setExtraCellLineHidden(*tableView_);
    SkinHandler::setSkinStyleForViewWithHost("UITableView_withBackground_style", *tableView_, SkinHost(this));
    tableView_->setDataSource(std::weak_ptr<platform::TableViewDataSource>(me));
    tableView_->setTableDelegate(std::weak_ptr<platform::TableViewDelegate>(me));
    tableView_->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    view()->addSubview(tableView_);
    // Right below the all-contacts list's search bar.
    view()->setFrame({0, headerBarHeight() - headerBarTopOffset(), screenWidth(), height});

    registerPersonDataChangeNotification();
    longGestureController_ = LongGestureController::initWithViewControllerTableViewDelegateSupportedType(
        AppContext::get().navigationController(), tableView_, std::weak_ptr<LongGestureStatusChangeDelegate>(me),
        kLongGestureType);
    // Touches outside every row reach didTouchBackground, the table's own answer.
    ZVDialerResourceManager::sharedManager().addSkinHandlerForView(view());
}

void SearchResultViewController::viewDidUnload() {
    unregisterPersonDataChangeNotification();
    platform::ViewController::viewDidUnload();
}

void SearchResultViewController::refreshMyResult(std::shared_ptr<SearchResultModel> result) {
    // Stored before the mode is left, so a reload set off by leaving it already counts and shows
    // the new hits.
    result_ = std::move(result);
    if (longGestureController_) longGestureController_->exitLongGestureMode();
    refreshView();
}

void SearchResultViewController::refreshView() {
    if (tableView_) tableView_->reloadData();
}

bool SearchResultViewController::implements(platform::TableOptional m) const {
    switch (m) {
    case platform::TableOptional::HeightForRow:
    case platform::TableOptional::DidSelectRow:
    case platform::TableOptional::DidTouchBackground: return true;
    default: return false;
    }
}

bool SearchResultViewController::inLongMode() const {
    return longGestureController_ && longGestureController_->inLongGestureMode();
}

size_t SearchResultViewController::hitCount() const { return result_ ? result_->searchResults.size() : 0; }

int SearchResultViewController::numberOfRowsInSection(platform::TableView&, int) {
    return static_cast<int>(hitCount());
}

double SearchResultViewController::heightForRowAtIndexPath(platform::TableView&, platform::IndexPath ip) {
    // With row 3 open, row 3 gets 112 and the others 56; outside the mode the selected path is not
    // consulted, so the rows are all 56.
    return inLongMode() && longGestureController_->currentSelectIndexPath() == ip ? kOpenRowHeight : kRowHeight;
}

std::shared_ptr<platform::TableViewCell> SearchResultViewController::cellForRowAtIndexPath(platform::TableView& table,
                                                                                           platform::IndexPath ip) {
    const auto hit = hitIn(result_, ip.row);
    std::shared_ptr<ContactSearchResultCell> cell;
    // Without an identifier there is nothing to dequeue by, and a cell of another class fails the
    // cast; both lead to a new cell.
    if (cellIdentifier_ && !cellIdentifier_->empty())
        cell = std::dynamic_pointer_cast<ContactSearchResultCell>(
            table.dequeueReusableCellWithIdentifier(*cellIdentifier_));
    if (cell)
        cell->setContactData(hit);  // a reused row shows its own hit
    else
        cell = ContactSearchResultCell::initWithStyle(platform::TableViewCellStyle::Subtitle, cellIdentifier_, hit);

    // A reused cell may still show the panel of the row it served before, so the panel is hidden
    // ahead of the call that can open it for this row.
    cell->operViewCon()->setHidden(true);
    openLongPressPanelInRow(longGestureController_, ip, cell, *cell->operViewCon(), longModeCell_);

    // The page holds the table, the table its cells and a cell its button, so a strong page here
    // would form a cycle.
    std::weak_ptr<SearchResultViewController> weak = self();
    PhotoAreaButton::install(*cell, 55, ip, [weak](const std::string& row) {
        if (auto page = weak.lock()) page->showOperView(row);
    });
    return cell;
}

void SearchResultViewController::showOperView(const std::string& title) {
    if (longGestureController_) longGestureController_->showOperView(PhotoAreaButton::parse(title));
}

void SearchResultViewController::enterLongGestureMode() {
    if (auto d = delegate_.lock()) d->resignKeyboard();
    if (longGestureController_ && longGestureController_->showScrollToShow()) {
        // The flag is a one-time request: once cleared, the next entry does not scroll the list
        // again unless it is set anew.
        longGestureController_->setShowScrollToShow(false);
        if (auto ip = longGestureController_->currentSelectIndexPath(); ip && tableView_) {
            tableView_->reloadData();  // the open row's new height first
            tableView_->scrollToRowAtIndexPath(*ip, platform::TableViewScrollPosition::Bottom, true);
        }
    }
    refreshView();
}

void SearchResultViewController::exitLongGestureMode() {
    // The closing animation starts before the reload, which may hand the cell to another row.
    if (longModeCell_) longModeCell_->exitAnimation();
    refreshView();
}

void SearchResultViewController::didSelectRowAtIndexPath(platform::TableView&, platform::IndexPath ip) {
    const auto hit = hitIn(result_, ip.row);
    // While a strip is open, a tap on a row does not open the contact's page; a hit with an ID of
    // 0 or less opens nothing in either state.
    if (!hit || inLongMode() || hit->personID <= 0) return;
    ContactInfoManager::instance()->showContactInfoByPersonId(hit->personID);
}

void SearchResultViewController::scrollViewWillBeginDragging(platform::ScrollView&) {
    if (inLongMode()) longGestureController_->exitLongGestureMode();
    if (auto d = delegate_.lock()) d->resignKeyboard();
}

void SearchResultViewController::tapGestureHandler() {
    if (longGestureController_) longGestureController_->tapGestureHandler();
}

void SearchResultViewController::registerPersonDataChangeNotification() {
    // The token doubles as the registered flag: a second call adds no second observer, which would
    // ask for the search twice per change.
    if (personObserver_) return;
    std::weak_ptr<SearchResultViewController> weak = self();
    personObserver_ = platform::NotificationCenter::defaultCenter().addObserver(
        this, N_PERSON_DATA_CHANGED, nullptr, [weak](const platform::Notification&) {
            // Any thread: nothing of the page is touched here, so it never ends off the main thread.
            platform::Queue::main()->async([weak] {
                if (auto page = weak.lock()) page->doWhenPersonChangedOnMainThread();
            });
        });
}

void SearchResultViewController::unregisterPersonDataChangeNotification() {
    if (!personObserver_) return;
    platform::NotificationCenter::defaultCenter().removeObserverToken(*personObserver_);
    // Emptying the token lets a later viewDidLoad register again and makes a repeated call a
    // no-op, as when the destructor follows viewDidUnload.
    personObserver_.reset();
}

void SearchResultViewController::doWhenPersonChangedOnMainThread() {
    if (auto d = delegate_.lock()) d->research();
}
