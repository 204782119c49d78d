/*
 * Shows search hits in a table of picker rows and keeps no ticks of its own. While a row is
 * filled, the delegate is asked whether its person is ticked; a tap travels back from the row
 * through this view to the same delegate. Because ticks are read only at that moment, an owner
 * that changes them by other means has to call refreshView.
 */
#include "app/contactlist/ui/SelectSearchResultView.h"

#include "app/contactlist/ui/SelectCellView.h"
#include "app/numbers/SearchResultModel.h"
#include "app/search/SearchItemModel.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/rows/ZVCreateCell.h"
#include "app/uikit/skin/SkinHandler.h"
#include "app/uikit/skin/WithSkin.h"

SelectSearchResultView::SelectSearchResultView(const platform::Rect& frame) : View(frame) {}

SelectSearchResultView::~SelectSearchResultView() = default;

std::shared_ptr<SelectSearchResultView> SelectSearchResultView::initWithArrayAndFrame(
    std::shared_ptr<SearchResultModel> result, const platform::Rect& frame) {
    auto view = std::make_shared<SelectSearchResultView>(frame);
    view->result_ = std::move(result);
    // build() uses shared_from_this, which works only once a shared_ptr owns the view, so this
    // call cannot move into the constructor.
    view->build();
    return view;
}

void SelectSearchResultView::build() {
    auto me = std::static_pointer_cast<SelectSearchResultView>(shared_from_this());
    table_ = std::make_shared<platform::TableView>(platform::Rect{0, 0, frame().size.width, frame().size.height},
                                                   platform::TableViewStyle::Plain);
    WithSkin::setSkinStyleWithHostForStyle(*table_, SkinHost(me), std::string("UITableView_withBackground_style"));
    ZVCreateCell::setExtraCellLineHidden(*table_);
    table_->setRowHeight(kRowHeight);
    table_->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    // The table gets weak references to this view, since the view owns the table and strong ones
    // would form a cycle.
    table_->setDataSource(std::weak_ptr<platform::TableViewDataSource>(me));
    table_->setTableDelegate(std::weak_ptr<platform::TableViewDelegate>(me));
    addSubview(table_);
}

void SelectSearchResultView::refreshMyResult(std::shared_ptr<SearchResultModel> result) {
    result_ = std::move(result);
    refreshView();
}

void SelectSearchResultView::refreshView() {
    if (table_) table_->reloadData();
}

std::shared_ptr<SearchItemModel> SelectSearchResultView::hitAt(int row) const {
    // A negative row is refused before the cast to size_t, which would turn -1 into a huge index.
    if (!result_ || row < 0) return nullptr;
    return result_->rowAs<SearchItemModel>(static_cast<size_t>(row));
}

void SelectSearchResultView::selectItem(const SelectModel& model) {
    if (auto d = delegate_.lock()) d->selectItem(model);
}

void SelectSearchResultView::selectItemWithObject(const SelectModel& model, SelectCellView& row) {
    if (auto d = delegate_.lock()) d->selectItemWithObject(model, row);
}

bool SelectSearchResultView::isSelectedPersonInSearchWithObject(int32_t personID, SelectCellView& row) {
    auto d = delegate_.lock();
    // Without an owner no person counts as ticked.
    if (!d) return false;
    return singleCheck_ ? d->isSelectedPersonWithObject(personID, row) : d->isSelectedPerson(personID);
}

bool SelectSearchResultView::implements(platform::TableOptional m) const {
    switch (m) {
    case platform::TableOptional::HeightForRow:
    case platform::TableOptional::WillSelectRow:
    case platform::TableOptional::DidSelectRow: return true;
    default: return false;
    }
}

int SelectSearchResultView::numberOfRowsInSection(platform::TableView&, int) {
    return result_ ? static_cast<int>(result_->searchResults.size()) : 0;
}

// Called only when the table has no row to reuse, so the skin style is attached once per row. The
// caller uses the result unchecked, so an override must not return null.
std::shared_ptr<SelectCellView> SelectSearchResultView::makeRow() {
    auto row = SelectCellView::initWithStyle(platform::TableViewCellStyle::Default, std::string(kCellIdentifier));
    WithSkin::setSkinStyleWithHostForStyle(*row, SkinHost(std::static_pointer_cast<View>(shared_from_this())),
                                           std::string("searchResultView_cell_style"));
    return row;
}

std::shared_ptr<platform::TableViewCell> SelectSearchResultView::cellForRowAtIndexPath(platform::TableView& table,
                                                                                       platform::IndexPath ip) {
    auto row = std::dynamic_pointer_cast<SelectCellView>(table.dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!row) row = makeRow();
    row->userContentView()->setFrame({7, 0, screenWidth(), kRowHeight});
    // A null hit is accepted further down: the row is then unticked and shows "(No name)".
    const auto hit = hitAt(ip.row);
    // The owner is asked before the row is refreshed. In single-check mode it receives the row
    // too, and a reused row still holds its previous person then, so the owner has to go by the ID
    // passed with it.
    const bool checked = hit && isSelectedPersonInSearchWithObject(hit->personID, *row);
    row->setSelect_delegate(std::static_pointer_cast<SelectSearchResultView>(shared_from_this()));
    // Has to come before refreshSearchData, which colours the mark according to the mode;
    // otherwise a reused row would be coloured under its earlier mode.
    row->setIsSingleCheckMode(singleCheck_);
    row->refreshSearchData(hit, checked);
    return row;
}

std::optional<platform::IndexPath> SelectSearchResultView::willSelectRowAtIndexPath(platform::TableView&,
                                                                                    platform::IndexPath ip) {
    // Reaches the owner before the tick changes; SelectView uses it to close the keyboard.
    if (auto d = delegate_.lock()) d->willSelectView();
    return ip;
}

void SelectSearchResultView::didSelectRowAtIndexPath(platform::TableView& table, platform::IndexPath ip) {
    // Selection serves only as a tap: it is taken back at once, and the lasting state is the tick.
    // If the table has no row for the path, nothing is turned over.
    table.deselectRowAtIndexPath(ip, true);
    if (auto row = std::dynamic_pointer_cast<SelectCellView>(table.cellForRowAtIndexPath(ip))) row->setCheckImage();
}

void SelectSearchResultView::scrollViewWillBeginDragging(platform::ScrollView&) {
    if (auto d = delegate_.lock()) d->cancelInput();
}
