/*
 * Shows the search hits for the current dial input, or three action rows when there are none.
 * PhonePadModel supplies the input, the results and the keypad state; the table callbacks read
 * them afresh on each call, so a change becomes visible through reloadData().
 * LongGestureController holds the long-press state, which affects row height, cell setup and what
 * a tap does. The keypad is hidden during long-press mode and popup sheets, with its former state
 * kept in oldPhonePadState_.
 */
#include "app/dialer/ui/DialerSearchResultViewController.h"
#include "app/gesture/GestureNotifications.h"
#include "app/gesture/ui/pad/GestureUnRecognizerBar.h"

#include "app/dialer/ui/calllog/PanContactsCellStrategy.h"
#include "app/dialer/ui/operation/LongGestureController.h"
#include "app/dialer/PhonePadModel.h"
#include "app/dialer/ui/SearchResultCell.h"
#include "app/foundation/settings/AppSettingsModel.h"
#include "app/numbers/SearchResultModel.h"
#include "app/search/SearchItemModel.h"
#include "app/uikit/rows/FennickTableViewCell.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/rows/ZVCreateCell.h"
#include "app/uikit/AppContext.h"
#include "app/calllog/ui/BaseContactCell.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/NavigationController.h"

namespace {

constexpr const char* kCellSkinStyle = "searchResultView_cell_style";

}  // namespace

std::shared_ptr<DialerSearchResultViewController> DialerSearchResultViewController::init() {
    return std::make_shared<DialerSearchResultViewController>();
}

DialerSearchResultViewController::DialerSearchResultViewController() : FennickViewController(PageView::Own) {}

DialerSearchResultViewController::~DialerSearchResultViewController() {
    // The controller is created in viewDidLoad(), so it is null if the view was never loaded.
    if (longGestureController_) longGestureController_->tearDown();
}

// Picks how many rows to show while the keypad is up, from the value heightAdaptedToScreen() gives
// for 0. The matches are exact: 187 gives 6, but 186 or 188 falls through to kFewHits.
int DialerSearchResultViewController::rowCapForScreen() {
    const float extra = heightAdaptedToScreen(0);
    if (extra == 88) return 5;
    if (extra == 187) return 6;
    if (extra == 256) return 7;
    return kFewHits;
}

void DialerSearchResultViewController::viewDidLoad() {
    SearchResultCell::registerCellClass();
    model_ = PhonePadModel::getSharedPhonePadModel();

    auto self = std::static_pointer_cast<DialerSearchResultViewController>(shared_from_this());
    tableView_ = std::make_shared<platform::TableView>(platform::Rect{0, 0, screenWidth(), heightAdaptedToScreen(367)},
                                                       platform::TableViewStyle::Plain);
    SkinHandler::setSkinStyleForViewWithHost("UITableView_withBackground_style", *tableView_, SkinHost(this));
    ZVCreateCell::setExtraCellLineHidden(*tableView_);
    tableView_->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    tableView_->setDataSource(std::weak_ptr<platform::TableViewDataSource>(self));
    tableView_->setTableDelegate(std::weak_ptr<platform::TableViewDelegate>(self));
    view()->addSubview(tableView_);
    view()->setFrame({0, headerBarHeight(), screenWidth(), screenHeight() - headerBarHeight()});

    cellIdentifier_ = "SearchResultCell";
    currentCellName_ = "SearchResultCell";
    // Needs the finished table, so it comes after the table's creation.
    longGestureController_ = LongGestureController::initWithViewControllerTableViewDelegateSupportedType(
        AppContext::get().navigationController(), tableView_, std::weak_ptr<LongGestureStatusChangeDelegate>(self), 1);
    // Touches outside every row reach didTouchBackground, the table's own answer.
}

bool DialerSearchResultViewController::implements(platform::TableOptional m) const {
    switch (m) {
    case platform::TableOptional::HeightForRow:
    case platform::TableOptional::DidSelectRow:
    case platform::TableOptional::DidTouchBackground: return true;
    default: return false;
    }
}

// False while there is no controller. Callers rely on this and use longGestureController_ without
// a null check once it returns true.
bool DialerSearchResultViewController::inLongMode() const {
    return longGestureController_ && longGestureController_->inLongGestureMode();
}

// Counts the stored results without comparing their search key to the latest keyword, unlike
// numberOfRowsInSection().
size_t DialerSearchResultViewController::hitCount() const {
    const auto& list = model_ ? model_->calllog_list() : nullptr;
    return list ? list->searchResults.size() : 0;
}

int DialerSearchResultViewController::numberOfRowsInSection(platform::TableView&, int) {
    if (!model_ || model_->input_number().empty()) return 0;
    const auto& list = model_->calllog_list();
    // A result of an older keyword is never shown.
    if (!list || list->searchKey != model_->getLastestKeyWord()) return 0;
    // One row each for sending a message, adding a contact and adding to an existing contact. The
    // count and order must match the row numbers in cellForRowAtIndexPath() and
    // didSelectRowAtIndexPath().
    if (list->searchResults.empty()) return 3;
    const int hits = static_cast<int>(list->searchResults.size());
    const int cap = rowCapForScreen();
    // With 12 hits and a cap of 6, the table has 6 rows while the keypad is up and 12 once it is
    // hidden.
    return model_->phonepad_show() && hits > cap ? cap : hits;
}

// The height depends on the long-press state, so entering or leaving that mode has to reload the
// table for the row to change size.
double DialerSearchResultViewController::heightForRowAtIndexPath(platform::TableView&, platform::IndexPath ip) {
    if (inLongMode() && longGestureController_->currentSelectIndexPath() == ip) return kLongModeRowHeight;
    return kRowHeight;
}

std::shared_ptr<platform::TableViewCell> DialerSearchResultViewController::cellForRowAtIndexPath(
    platform::TableView& table, platform::IndexPath ip) {
    const SkinHost host(this);
    const auto& list = model_ ? model_->calllog_list() : nullptr;
    if (!list || list->searchResults.empty()) {
        const std::string fennick = "FennickTableViewCell";
        // The suffixed identifier, "SearchResultCell_FennickTableViewCell", keeps action cells and
        // hit cells from being reused for each other.
        auto made = ZVCreateCell::createTableViewCell(table, fennick, platform::TableViewCellStyle::Default,
                                                      cellIdentifier_ + "_" + fennick, kCellSkinStyle, host);
        auto cell = std::dynamic_pointer_cast<FennickTableViewCell>(made);
        if (!cell) return made;
        cell->setBottomlineIfHidden(false);
        if (ip.row == 0)
            cell->onShowSmsCell();
        else if (ip.row == 1)
            cell->onShowAddContact();
        else if (ip.row == 2)
            cell->onShowAddToExistingContact();
        return cell;
    }

    auto made = ZVCreateCell::createTableViewCell(table, currentCellName_, platform::TableViewCellStyle::Default,
                                                  cellIdentifier_, kCellSkinStyle, host);
    auto cell = std::dynamic_pointer_cast<BaseContactCell>(made);
    // Returns the cell without data if it is of another type or the row lies outside the results,
    // which protects the indexing below.
    if (!cell || ip.row < 0 || static_cast<size_t>(ip.row) >= list->searchResults.size()) return made;

    std::weak_ptr<DialerSearchResultViewController> weak =
        std::static_pointer_cast<DialerSearchResultViewController>(shared_from_this());
    // An entry can hold other types as well; only a SearchItemModel fills the cell and sets its
    // blocks.
    if (const auto* hit =
            std::get_if<std::shared_ptr<SearchItemModel>>(&list->searchResults[static_cast<size_t>(ip.row)])) {
        cell->setCurrentData(*hit);
        cell->setDataToCell();
        // The mode is looked up when the block runs, not when the cell is built. The weak pointer
        // avoids a cycle through the table and its cells, and the answer is false once the
        // controller is gone.
        cell->setIsExcuteAction([weak] {
            auto self = weak.lock();
            return self && !self->inLongMode();
        });
        // The first block saves the keypad state and hides the keypad; the second puts that state
        // back.
        if (const auto& strategy = cell->actionStrategy())
            strategy->setPopupSheetBlock(
                [weak] {
                    if (auto self = weak.lock()) self->hideKeyBoard();
                },
                [weak] {
                    if (auto self = weak.lock()) self->restoreKeyBoard();
                });
    }
    cell->showAllBottomLine();
    cell->operView()->setHidden(true);
    cell->setLongGestureMode(inLongMode());
    openLongPressPanelInRow(longGestureController_, ip, cell, *cell->operView(), longModeCell_);
    // Both branches are needed, because a reused cell may still carry the slide state of its
    // previous row.
    auto settings = AppSettingsModel::appSettings();
    if (settings && settings->slide_confirm())
        cell->openSlideItem();
    else
        cell->closeSlideItem();
    return cell;
}

void DialerSearchResultViewController::didSelectRowAtIndexPath(platform::TableView& table, platform::IndexPath ip) {
    // In long-press mode a tap on a row only ends the mode; nothing is called or opened.
    if (inLongMode()) {
        longGestureController_->exitLongGestureMode();
        return;
    }
    table.deselectRowAtIndexPath(ip, true);
    if (hitCount() == 0) {
        auto delegate = delegate_.lock();
        if (!delegate) return;
        if (ip.row == 0)
            delegate->sendMessage();
        else if (ip.row == 1)
            delegate->addContact();
        else if (ip.row == 2)
            delegate->addToExistingContact();
        return;
    }
    // The table may have no cell for this row, and then the cast yields null and the tap does
    // nothing.
    if (auto cell = std::dynamic_pointer_cast<BaseContactCell>(table.cellForRowAtIndexPath(ip))) cell->onClick();
}

void DialerSearchResultViewController::scrollViewWillBeginDragging(platform::ScrollView&) {
    if (model_ && model_->phonepad_show()) {
        // The keypad goes first, so that the reload counts every hit.
        model_->setPhonePadShowingState(false);
        // kFewHits is also the fallback row cap, so on such a screen a list no longer than this
        // was already shown in full and needs no reload.
        if (hitCount() > static_cast<size_t>(kFewHits) && tableView_) tableView_->reloadData();
        platform::NotificationCenter::defaultCenter().post(N_GESTURE_HIDE_UNREGN_BAR);
    }
    if (inLongMode()) longGestureController_->exitLongGestureMode();
}

void DialerSearchResultViewController::didTouchBackground(platform::TableView&, platform::Point) {
    tapGestureHandler();
}

void DialerSearchResultViewController::tapGestureHandler() {
    if (inLongMode()) longGestureController_->exitLongGestureMode();
}

// Hides the keypad before any scrolling, then brings the selected row into view if the controller
// asks for it. The request flag is cleared first so that one request scrolls once, and the closing
// reload applies the new row height and cell mode.
void DialerSearchResultViewController::enterLongGestureMode() {
    hideKeyBoard();
    if (longGestureController_ && longGestureController_->showScrollToShow()) {
        longGestureController_->setShowScrollToShow(false);
        if (auto ip = longGestureController_->currentSelectIndexPath(); ip && tableView_)
            tableView_->scrollToRowAtIndexPath(*ip, platform::TableViewScrollPosition::Bottom, true);
    }
    if (tableView_) tableView_->reloadData();
}

void DialerSearchResultViewController::exitLongGestureMode() {
    if (longModeCell_) longModeCell_->exitAnimation();
    restoreKeyBoard();
    if (tableView_) tableView_->reloadData();
}

// Unlike exitLongGestureMode(), this leaves the keypad as it is and doesn't restore the saved
// state.
void DialerSearchResultViewController::exitLongGestureModeWithHintButton() {
    if (longModeCell_) longModeCell_->exitAnimation();
    if (tableView_) tableView_->reloadData();
}

// There is one saved state, so each hide should be followed by its restore. Two hides in a row
// would save false the second time, and the restore would then leave the keypad hidden.
void DialerSearchResultViewController::hideKeyBoard() {
    if (!model_) return;
    oldPhonePadState_ = model_->phonepad_show();
    model_->setPhonePadShowingState(false);
}

void DialerSearchResultViewController::restoreKeyBoard() {
    if (model_) model_->setPhonePadShowingState(oldPhonePadState_);
}
