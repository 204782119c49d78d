/*
 * Shows the contacts of one filter node as a single-section table in which one row at a time can
 * grow to hold its operation strip. The ids in datas_ drive the row count, the record looked up in
 * the contact cache for a row, and the contact opened by a tap. Which row is open is known only to
 * the long-gesture controller made in setUp. It reports changes through enterLongGestureMode and
 * exitLongGestureMode, which reload the table so that heights and cells are asked for again.
 */
#include "app/contactlist/ui/FilterContactResultListView.h"

#include "app/contactlist/ui/ContactItemCell.h"
#include "app/contactlist/LeafNode.h"
#include "app/contactlist/ui/PhotoAreaButton.h"
#include "app/contactpage/ui/ContactInfoManager.h"
#include "app/contacts/ContactCacheDataManager.h"
#include "app/contacts/ContactCacheDataModel.h"
#include "app/dialer/ui/operation/LongGestureController.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/AppContext.h"
#include "app/uikit/rows/ZVCreateCell.h"
#include "app/uikit/skin/SkinHandler.h"
#include "platform/ui/NavigationController.h"

namespace {
constexpr const char* kRowStyle = "ContactItemCell_style";
}  // namespace

// The set-up runs after construction because it needs shared_from_this, which works only once a
// shared_ptr owns the view. A view made with the inherited constructor alone has no table and no
// controller.
std::shared_ptr<FilterContactResultListView> FilterContactResultListView::initWithFrame(const platform::Rect& frame) {
    auto view = std::make_shared<FilterContactResultListView>(frame);
    view->setUp();
    return view;
}

FilterContactResultListView::~FilterContactResultListView() {
    if (longGestureController_) longGestureController_->tearDown();
}

std::shared_ptr<FilterContactResultListView> FilterContactResultListView::self() {
    return std::static_pointer_cast<FilterContactResultListView>(shared_from_this());
}

// The table and the controller get this view as a weak pointer. The view owns both, so a strong
// one would keep all three alive for good.
void FilterContactResultListView::setUp() {
    auto me = self();
    const auto size = frame().size;
    tableView_ = std::make_shared<platform::TableView>(platform::Rect{0, 0, size.width, size.height},
                                                       platform::TableViewStyle::Plain);
    addSubview(tableView_);
    SkinHandler::setSkinStyleForViewWithHost("UITableView_withBackground_style", *tableView_, SkinHost(me));
    ZVCreateCell::setExtraCellLineHidden(*tableView_);
    tableView_->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    tableView_->setDataSource(std::weak_ptr<platform::TableViewDataSource>(me));
    tableView_->setTableDelegate(std::weak_ptr<platform::TableViewDelegate>(me));
    longGestureController_ = LongGestureController::initWithViewControllerTableViewDelegateSupportedType(
        AppContext::get().navigationController(), tableView_, std::weak_ptr<LongGestureStatusChangeDelegate>(me),
        kLongGestureType);
    // Touches outside every row reach didTouchBackground, the table's own answer. The root
    // page takes the view from the contacts page (it lies above this library).
}

// A null node leaves the list as it is, but a node whose contactIds() holds no value empties it.
void FilterContactResultListView::refreshTableWithSelectedNode(const std::shared_ptr<LeafNodeWithContactIds>& node) {
    if (!node) return;
    datas_ = node->contactIds().value_or(std::vector<int32_t>{});
    reloadTable();
}

void FilterContactResultListView::reloadTable() {
    if (!tableView_) return;
    tableView_->reloadData();
    // The count is asked after the reload, since an empty list has no row 0 to scroll to.
    if (tableView_->numberOfRowsInSection(0) > 0)
        tableView_->scrollToRowAtIndexPath({0, 0}, platform::TableViewScrollPosition::Top, false);
}

bool FilterContactResultListView::implements(platform::TableOptional m) const {
    switch (m) {
    case platform::TableOptional::HeightForRow:
    case platform::TableOptional::DidSelectRow:
    case platform::TableOptional::DidTouchBackground: return true;
    default: return false;
    }
}

// True implies that the controller exists, so callers use it without a check of their own after
// this test.
bool FilterContactResultListView::inLongMode() const {
    return longGestureController_ && longGestureController_->inLongGestureMode();
}

int FilterContactResultListView::numberOfRowsInSection(platform::TableView&, int) {
    return static_cast<int>(datas_.size());
}

double FilterContactResultListView::heightForRowAtIndexPath(platform::TableView&, platform::IndexPath ip) {
    // With row 3 open, row 3 is 112 high and the others stay at 56. If the controller has no
    // selected row, the comparison is false for every row.
    return inLongMode() && longGestureController_->currentSelectIndexPath() == ip ? kOpenRowHeight : kRowHeight;
}

std::shared_ptr<platform::TableViewCell> FilterContactResultListView::cellForRowAtIndexPath(platform::TableView&,
                                                                                            platform::IndexPath ip) {
    // A row outside the list falls back to id 0: with two ids, row 1 reads the second and row 2
    // looks up 0. A contact that is not in the cache likewise gives the cell person id 0.
    const int32_t id =
        ip.row >= 0 && static_cast<size_t>(ip.row) < datas_.size() ? datas_[static_cast<size_t>(ip.row)] : 0;
    auto contact = ContactCacheDataManager::instance()->contactCacheItem(id);
    auto cell =
        ContactItemCell::initWithStyle(platform::TableViewCellStyle::Default, std::nullopt,
                                       contact ? contact->personID : 0, false, nullptr, {screenWidth() - 24, 50});
    SkinHandler::setSkinStyleForViewWithHost(kRowStyle, *cell, SkinHost(self()));
    cell->selfSkinChange(kRowStyle);
    // Hidden first, because the next call decides whether this row is the open one, and its result
    // picks whether the cell's line is shown.
    cell->operView()->setHidden(true);
    if (openLongPressPanelInRow(longGestureController_, ip, cell, *cell->operView(), longModeCell_))
        cell->hidePartBLine();
    else
        cell->showPartBLine();
    cell->setMemberCellDataWithCacheItemData(contact, 2);
    // The table holds the cell and this view holds the table, so a strong capture in the button's
    // action would be a cycle.
    std::weak_ptr<FilterContactResultListView> weak = self();
    PhotoAreaButton::install(*cell, 56, ip, [weak](const std::string& row) {
        if (auto view = weak.lock()) view->showOperView(row);
    });
    return cell;
}

void FilterContactResultListView::showOperView(const std::string& title) {
    if (longGestureController_) longGestureController_->showOperView(PhotoAreaButton::parse(title));
}

void FilterContactResultListView::enterLongGestureMode() {
    // The flag is good for one scroll and is cleared before it. Aligning the open row to the
    // bottom brings its whole 112 points into view.
    if (longGestureController_->showScrollToShow()) {
        longGestureController_->setShowScrollToShow(false);
        if (auto ip = longGestureController_->currentSelectIndexPath()) {
            tableView_->reloadData();  // the open row's new height first
            tableView_->scrollToRowAtIndexPath(*ip, platform::TableViewScrollPosition::Bottom, true);
        }
    }
    tableView_->reloadData();
}

void FilterContactResultListView::exitLongGestureMode() {
    // The animation is started on the old cell before the reload asks for new ones at the normal
    // height.
    if (longModeCell_) longModeCell_->exitAnimation();
    if (tableView_) tableView_->reloadData();
}

void FilterContactResultListView::didSelectRowAtIndexPath(platform::TableView& table, platform::IndexPath ip) {
    // While a strip is open, a tap on a row opens no contact page.
    if (inLongMode()) return;
    if (ip.row < 0 || static_cast<size_t>(ip.row) >= datas_.size()) return;
    const int32_t id = datas_[static_cast<size_t>(ip.row)];
    // An id of 0 or less opens nothing, yet the row is still deselected below.
    if (id > 0) ContactInfoManager::instance()->showContactInfoByPersonId(id);
    table.deselectRowAtIndexPath(ip, true);
}

void FilterContactResultListView::scrollViewWillBeginDragging(platform::ScrollView&) {
    // This is the controller's method, not this view's method of the same name: the mode is kept
    // there, and inLongMode() reads it from there.
    if (inLongMode()) longGestureController_->exitLongGestureMode();
}

void FilterContactResultListView::tapGestureHandler() {
    if (longGestureController_) longGestureController_->tapGestureHandler();
}
