// The dial-pad page's call-log list: its rows and cells, the call-type filter chosen from a
// sheet, edit mode with its Edit, Done and Clear buttons, deleting one row or clearing a
// whole filter, and the long-press operation mode of the list.
#include <any>
#include <cctype>
#include <mutex>

#include "app/calllog/CallLog.h"
#include "app/calllog/CallLogDBA.h"
#include "app/calllog/CallLogDataModel.h"
#include "app/dialer/ui/calllog/CallLogCell.h"
#include "app/dialer/ui/operation/LongGestureController.h"
#include "app/dialer/ui/DialerSearchResultViewController.h"
#include "app/dialer/ui/DialerViewController.h"
#include "app/account/ui/centre/base/EntranceIcon.h"
#include "app/gesture/ui/pad/GestureUnRecognizerBar.h"
#include "app/dialer/PhonePadModel.h"
#include "app/serviceaccounts/ui/PublicNumberCenterView.h"
#include "app/dialer/ui/UIDialerSearchHintView.h"
#include "app/foundation/analytics/ZVAnalyticManager.h"
#include "app/foundation/database/DataBaseModel.h"
#include "app/foundation/settings/AppSettingsModel.h"
#include "app/numbers/SearchResultModel.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/rows/ZVCreateCell.h"
#include "app/uikit/controls/ZVHeaderButton.h"
#include "app/calllog/ui/BaseContactCell.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMeasurer.h"
#include "platform/ui/Window.h"

namespace {

// Feeds the table from the shared pad model's call-log list and turns header, sheet, alert and
// touch events into changes of that model or of the call store. A chosen filter number goes from
// the sheet through onClickFilter to the model, and the same number later limits what row deletion
// and clearing remove. Edit mode and long-press mode exclude each other: showing Clear turns the
// long-press gesture off, and entering long-press mode ends editing. The filter sheet and
// long-press mode both save the pad's visibility in old_phone_pad_state_ before hiding it, and
// restore it from there when they finish.
constexpr const char* kCallLogCellSkinStyle = "dailerView_callLogCell_style";

// The sheet's buttons in order, and the filter each applies.
constexpr const char* kSheetButtons[] = {"All_logs", "Missed_logs", "Outgoing_logs", "Incoming_logs", "Unknown_logs"};
// Runs parallel to kSheetButtons, so the two arrays must change together. The sheet's order
// differs from the filter numbers: button 2, Outgoing_logs, gives filter 3, and button 4,
// Unknown_logs, gives filter 2.
constexpr int kSheetFilters[] = {0, 1, 3, 4, 2};

// The title of each filter (0 all, 1 missed, 2 unknown, 3 outgoing, 4 incoming); all calls
// keep the title the page opens with.
const char* titleKey(int filter) {
    switch (filter) {
    case 1: return "Missed_logs";
    case 2: return "Unknown_logs";
    case 3: return "Outgoing_logs";
    case 4: return "Incoming_logs";
    default: return "Recent calls";
    }
}

// The filter's name inside the clear alert's title.
const char* filterName(int filter) {
    switch (filter) {
    case 1: return "Missed";
    case 2: return "Unknown";
    case 3: return "Outgoing";
    case 4: return "Incoming";
    default: return "All";
    }
}

// The records a filter shows; none for all calls.
std::vector<WhereDataModel> filterConditions(int filter) {
    const std::string equal = DataBaseModel::getKWhereOperationEqual();
    switch (filter) {
    case 1: return {{DataBaseModel::getKWhereKeyCallType(), equal, std::to_string(CallLogDataModel::kMissed)}};
    // Unknown is decided by the person ID, not by a call type, so a missed call with person ID -1
    // matches both filter 1 and filter 2.
    case 2: return {{DataBaseModel::getKWhereKeyPersonID(), equal, "-1"}};
    case 3: return {{DataBaseModel::getKWhereKeyCallType(), equal, std::to_string(CallLogDataModel::kOutgoing)}};
    case 4: return {{DataBaseModel::getKWhereKeyCallType(), equal, std::to_string(CallLogDataModel::kIncoming)}};
    default: return {};
    }
}

std::string lowerAscii(std::string text) {
    // The cast to unsigned char is required: std::tolower is undefined for negative values other
    // than EOF, which a signed char yields for bytes above 127.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

void logEvent(const std::string& event) {
    if (auto analytics = ZVAnalyticManager::sharedManager()) analytics->logEvent(event);
}

std::shared_ptr<CallLogDataModel> entryAt(const std::shared_ptr<SearchResultModel>& list, int row) {
    // A negative row must be turned away before the cast, which would otherwise make it a huge
    // index.
    if (!list || row < 0) return nullptr;
    return list->rowAs<CallLogDataModel>(static_cast<size_t>(row));
}

size_t entryCount(const std::shared_ptr<SearchResultModel>& list) { return list ? list->searchResults.size() : 0; }

}  // namespace

// ---------------------------------------------------------------- rows

bool DialerViewController::implements(platform::TableOptional op) const {
    // The table learns here which optional callbacks the page answers. An optional callback
    // overridden without a case here is reported as absent.
    switch (op) {
    case platform::TableOptional::HeightForRow:
    case platform::TableOptional::DidSelectRow:
    case platform::TableOptional::EditingStyleForRow:
    case platform::TableOptional::CommitEditingStyle: return true;
    default: return false;
    }
}

int DialerViewController::numberOfRowsInSection(platform::TableView&, int) {
    // While a number is typed the call log counts as empty, whatever the model still holds,
    // because the result page shows the matches instead.
    if (!shared_phonepadmodel_->input_number().empty()) return 0;
    const int rows = static_cast<int>(entryCount(shared_phonepadmodel_->calllog_list()));
    if (rows > 0 && hintView_) hintView_->setHidden(true);
    return rows;
}

double DialerViewController::heightForRowAtIndexPath(platform::TableView&, platform::IndexPath ip) {
    // Only the row selected for long-press mode grows, from 56 to 112. The answer changes with the
    // mode, so entering and leaving it both reload the table.
    if (longGestureController_ && longGestureController_->inLongGestureMode() &&
        longGestureController_->currentSelectIndexPath() == ip)
        return kLongModeRowHeight;
    return kRowHeight;
}

std::shared_ptr<platform::TableViewCell> DialerViewController::cellForRowAtIndexPath(platform::TableView& table,
                                                                                     platform::IndexPath ip) {
    // The class registration is shared by the whole process, so a second page or a later row does
    // not repeat it.
    static std::once_flag registered;
    std::call_once(registered, [] { CallLogCell::registerCellClass(); });
    auto made = ZVCreateCell::createTableViewCell(table, currentCellName_, platform::TableViewCellStyle::Default,
                                                  cellIdentifier_ + "_" + currentCellName_, kCallLogCellSkinStyle,
                                                  SkinHost(this));
    auto cell = std::dynamic_pointer_cast<BaseContactCell>(made);
    // The table must get a cell even when the made one is of another kind or was not made at all;
    // such a cell is returned without call data.
    if (!cell) return made ? made : CallLogCell::initWithStyle(platform::TableViewCellStyle::Default, std::nullopt);

    cell->showAllBottomLine();
    // The operation panel starts hidden for each row, so a cell used earlier for the long-pressed
    // row does not bring its open panel along. openLongPressPanelInRow below then deals with the
    // selected row.
    cell->operView()->setHidden(true);
    const bool longMode = longGestureController_ && longGestureController_->inLongGestureMode();
    cell->setLongGestureMode(longMode);
    openLongPressPanelInRow(longGestureController_, ip, cell, *cell->operView(), longModeCell_);

    auto entry = entryAt(shared_phonepadmodel_->calllog_list(), ip.row);
    auto callCell = std::dynamic_pointer_cast<CallLogCell>(cell);
    // A row without a record, for example when the list shrank after the table counted it, still
    // gets its cell, only unfilled.
    if (!entry || !callCell) return cell;
    callCell->refreshWithEditingState(table.isEditing());
    callCell->setCurrentData(std::any(entry));
    callCell->setDataToCell();
    // The cell keeps these callbacks, so they hold the page weakly: a strong pointer would tie
    // page, table and cell in a cycle. Once the page is gone, the action check answers false.
    std::weak_ptr<DialerViewController> weak = weakSelf();
    callCell->setIsExcuteAction([weak] {
        auto page = weak.lock();
        if (!page) return false;
        // The modes are read when the cell asks, not when it is built, so a cell made before edit
        // mode began still refuses its action during it.
        const bool longMode = page->longGestureController_ && page->longGestureController_->inLongGestureMode();
        return !longMode && !page->contactlist_view_->isEditing();
    });
    if (const auto& strategy = callCell->actionStrategy())
        strategy->setPopupSheetBlock(
            [weak] {
                if (auto page = weak.lock()) page->willHiddenKeyBoard();
            },
            [weak] {
                if (auto page = weak.lock()) page->restoreKeyBoard();
            });
    // Both branches are needed, since a cell may carry the slide state from an earlier use.
    // Missing settings count as slide confirmation off.
    auto settings = AppSettingsModel::appSettings();
    if (settings && settings->slide_confirm())
        callCell->openSlideItem();
    else
        callCell->closeSlideItem();
    return cell;
}

// ---------------------------------------------------------------- taps and drags

void DialerViewController::didSelectRowAtIndexPath(platform::TableView& table, platform::IndexPath ip) {
    // In long-press mode a tap on any row only leaves the mode; the row's own click does not run.
    if (longGestureController_ && longGestureController_->inLongGestureMode()) {
        longGestureController_->exitLongGestureMode();
        return;
    }
    if (auto cell = std::dynamic_pointer_cast<BaseContactCell>(table.cellForRowAtIndexPath(ip))) cell->onClick();
    table.deselectRowAtIndexPath(ip, true);
}

void DialerViewController::scrollViewWillBeginDragging(platform::ScrollView&) {
    // The pad makes room as soon as the list is dragged. The notice for the gesture bar goes out
    // only when the pad was showing, so further drags do not repeat it.
    if (shared_phonepadmodel_->phonepad_show()) {
        shared_phonepadmodel_->setPhonePadShowingState(false);
        platform::NotificationCenter::defaultCenter().post(N_GESTURE_HIDE_UNREGN_BAR);
    }
    if (longGestureController_ && longGestureController_->inLongGestureMode())
        longGestureController_->exitLongGestureMode();
}

bool DialerViewController::gestureRecognizerShouldReceiveTouch(platform::GestureRecognizer&,
                                                               const platform::Touch& touch) {
    // Only touches on the list's background, below or between the rows.
    return contactlist_view_ && contactlist_view_->isBackgroundPoint(touch.locationInView(contactlist_view_.get()));
}

void DialerViewController::tapGestureHandler(platform::GestureRecognizer&) {
    if (longGestureController_ && longGestureController_->inLongGestureMode())
        longGestureController_->exitLongGestureMode();
}

// ---------------------------------------------------------------- filter

void DialerViewController::callLogTitleTabAllClicked() {
    // The saved pad state is the one from the last filter sheet or long press; before either has
    // happened it is true, so the pad shows.
    onClickFilter(0);
    contactlist_view_->setFrame(callLogListFrame());
    shared_phonepadmodel_->setPhonePadShowingState(old_phone_pad_state_);
}

void DialerViewController::callLogTitleTabTypesClicked() {
    setType();
    contactlist_view_->setFrame(callLogListFrame());
}

void DialerViewController::setType() {
    // The state must be saved before the pad is hidden. In the other order false would be saved
    // each time, and closing the sheet could not bring the pad back.
    old_phone_pad_state_ = shared_phonepadmodel_->phonepad_show();
    shared_phonepadmodel_->setPhonePadShowingState(false);
    std::vector<std::string> buttons;
    for (const char* key : kSheetButtons) buttons.push_back(platform::L(key));
    // The sheet refers to the page weakly, so an open sheet does not keep the page alive.
    auto sheet = std::make_shared<platform::ActionSheet>("", std::weak_ptr<platform::ActionSheetDelegate>(self()),
                                                         platform::L("Cancel"), std::nullopt, buttons);
    sheet->setTag(kFilterSheetTag);
    auto window = platform::Window::keyWindow();
    sheet->showInView(window ? std::static_pointer_cast<platform::View>(window) : view());
}

void DialerViewController::actionSheetClickedButtonAtIndex(platform::ActionSheet& sheet, int index) {
    // The pad is restored before the index is checked, so closing the sheet without choosing a
    // filter brings it back too. Indexes outside 0 to 4 leave the filter unchanged.
    shared_phonepadmodel_->setPhonePadShowingState(old_phone_pad_state_);
    if (sheet.tag() != kFilterSheetTag || index < 0 || index >= static_cast<int>(std::size(kSheetFilters))) return;
    onClickFilter(kSheetFilters[index]);
}

void DialerViewController::onClickFilter(int filter) {
    if (hintView_) {
        hintView_->setHidden(true);
        hintView_->hideAllView();
    }
    if (header_title_ && header_title_->titleLabel())
        header_title_->titleLabel()->setText(platform::L(titleKey(filter)));
    if (filter == 0 && hintView_) hintView_->showAllView();
    filterType_ = filter;
    shared_phonepadmodel_->setFilterType(filter);
    // This must follow the new title, because the indicator is placed by the measured width of the
    // label's text.
    setSubItemsFrame();
}

void DialerViewController::setSubItemsFrame() {
    if (!header_title_) return;
    const auto& label = header_title_->titleLabel();
    const auto& indicator = header_title_->showSubItemsView();
    if (!label || !indicator) return;
    const auto size = label->frame().size;
    const double w =
        platform::TextMeasurer::shared()
            .sizeOfText(label->text(), platform::Font::systemFont(17), size.width, platform::LineBreakMode::WordWrap, 1)
            .width;
    // The indicator sits relative to the label's middle and moves right as the title grows. With a
    // label 200 wide and text 100 wide, x is 100 + 60 - 10 = 150; with text 50 wide it is 100 + 30
    // - 10 = 120.
    indicator->setFrame({size.width * 0.5 + w * 0.6 - 10, 20, 10, 6});
}

// ---------------------------------------------------------------- edit mode

void DialerViewController::editCallLog() {
    logEvent("EV_CLEAR_RECORD_ON_DIALER");
    // With no rows there is nothing to edit, so the mode is not switched; the empty input is set
    // on the model instead.
    if (entryCount(shared_phonepadmodel_->calllog_list()) == 0) {
        shared_phonepadmodel_->setInputNumber("");
        return;
    }
    // One method serves both directions: the table's present state decides whether this call
    // enters or leaves edit mode.
    const bool editing = !contactlist_view_->isEditing();
    contactlist_view_->setEditing(editing, true);
    auto& center = platform::NotificationCenter::defaultCenter();
    if (editing) {
        center.post(N_EDIT_NOTIFICATION);
        editButton_->hideBtn();
        clearall_button_->showBtn();
        doneButton_->showBtn();
        personalCenterButton_->setHidden(true);
        pnCenter_->setHidden(true);
    } else {
        center.post(N_DONE_NOTIFICATION);
        doneButton_->hideBtn();
        clearall_button_->hideBtn();
        editButton_->showBtn();
        personalCenterButton_->setHidden(false);
        pnCenter_->setHidden(false);
        if (entryCount(shared_phonepadmodel_->calllog_list()) == 0 && hintView_) hintView_->setHidden(false);
        shared_phonepadmodel_->setInputNumber("");
        updateEditButtonVisibility();
    }
    // Runs after either branch, so the long-press gesture follows the button's final state: Clear
    // visible turns it off, Clear hidden turns it on.
    observeClearButtonHidden(clearall_button_->isHidden());
}

void DialerViewController::exitEditingMode() {
    // Does nothing before the list exists or outside edit mode, so callers need not check first.
    // Unlike leaving through editCallLog, this path sends no done notice and does not reset the
    // input.
    if (!contactlist_view_ || !contactlist_view_->isEditing()) return;
    contactlist_view_->setEditing(false, true);
    doneButton_->hideBtn();
    clearall_button_->hideBtn();
    personalCenterButton_->setHidden(false);
    pnCenter_->setHidden(false);
    observeClearButtonHidden(clearall_button_->isHidden());
}

void DialerViewController::observeClearButtonHidden(bool hidden) {
    if (longGestureController_) longGestureController_->setEnableLongGesture(hidden);
}

platform::TableViewCellEditingStyle DialerViewController::editingStyleForRowAtIndexPath(platform::TableView& table,
                                                                                        platform::IndexPath) {
    // Rows offer deletion only while the table is in edit mode.
    return table.isEditing() ? platform::TableViewCellEditingStyle::Delete : platform::TableViewCellEditingStyle::None;
}

void DialerViewController::commitEditingStyle(platform::TableView& table, platform::TableViewCellEditingStyle style,
                                              platform::IndexPath ip) {
    if (style != platform::TableViewCellEditingStyle::Delete) return;
    const auto& list = shared_phonepadmodel_->calllog_list();
    auto entry = entryAt(list, ip.row);
    if (!entry) return;
    // Only the records the row stands for: its contact's or number's calls of every day
    // (the list joins them into one row), within the filter shown.
    const auto filter = filterConditions(filterType_);
    // The reference stays valid after the row is erased below, because entry shares ownership of
    // the record.
    const std::optional<std::string>& number = entry->number;
    if (entryCount(list) < 2) {
        // The store announces the change; the fresh search ends edit mode.
        (void)CallLogDBA::deleteCallsOfListEntry(entry->personID, number, filter,
                                                 true);  // the list shows what the store holds
        return;
    }
    // The store goes first: if it refuses, list and table stay as they were and the row remains
    // visible.
    if (!CallLogDBA::deleteCallsOfListEntry(entry->personID, number, filter, false)) return;
    // The list must shrink before the table is told, since numberOfRowsInSection counts it.
    // Deleting row 2 of 5 leaves 4 records, which matches the table's 5 rows less one.
    list->searchResults.erase(list->searchResults.begin() + ip.row);
    table.deleteRowsAtIndexPaths({ip}, platform::TableViewRowAnimation::Fade);
}

// ---------------------------------------------------------------- clearing a filter

void DialerViewController::clearAllCallLog() {
    if (entryCount(shared_phonepadmodel_->calllog_list()) == 0) return;
    std::string title = platform::L("Clear recent %@ call logs?");
    const std::string name = lowerAscii(platform::L(filterName(filterType_)));
    // The filter's name replaces the placeholder, so with English texts filter 1 asks "Clear
    // recent missed call logs?". A translation without the placeholder is shown as it is.
    if (auto at = title.find("%@"); at != std::string::npos) title.replace(at, 2, name);
    auto alert =
        std::make_shared<platform::AlertView>(title, "", std::weak_ptr<platform::AlertViewDelegate>(self()),
                                              platform::L("Cancel"), std::vector<std::string>{platform::L("Ok")});
    alert->show();
}

void DialerViewController::alertViewClickedButtonAtIndex(platform::AlertView&, int index) {
    // Index 1 is Ok, the one button after Cancel; any other answer deletes nothing.
    if (index != 1) return;
    const auto conditions = filterConditions(filterType_);
    // "All" has no condition: emptying the history is its own call.
    if (conditions.empty())
        (void)CallLog::deleteAllCalllogs();  // the list shows what the store holds
    else
        (void)CallLog::deleteCalllogByConditional(conditions);  // the list shows what the store holds
}

// ---------------------------------------------------------------- long-press mode

void DialerViewController::enterLongGestureMode() {
    logEvent("EV_LONG_GESTURE_ON_DIALER");
    // The guard keeps a repeated call from saving the pad state again. If the pad was showing, the
    // first call saves true and hides it; a second save would store false, and the pad would stay
    // hidden on exit.
    if (!in_multiSelect_mode_) {
        in_multiSelect_mode_ = true;
        old_phone_pad_state_ = shared_phonepadmodel_->phonepad_show();
        shared_phonepadmodel_->setPhonePadShowingState(false);
        exitEditingMode();
    }
    if (longGestureController_ && longGestureController_->showScrollToShow()) {
        // The request is cleared before it is carried out, so one request scrolls the selected row
        // into view once and later calls leave the position alone.
        longGestureController_->setShowScrollToShow(false);
        if (auto ip = longGestureController_->currentSelectIndexPath())
            contactlist_view_->scrollToRowAtIndexPath(*ip, platform::TableViewScrollPosition::Bottom, true);
    }
    contactlist_view_->reloadData();
}

void DialerViewController::exitLongGestureMode() {
    // The pad is restored only if this page entered the mode, so a stray exit cannot apply an old
    // saved state.
    if (in_multiSelect_mode_) {
        in_multiSelect_mode_ = false;
        shared_phonepadmodel_->setPhonePadShowingState(old_phone_pad_state_);
    }
    // The cell is held weakly, as the table may have dropped it meanwhile; then there is no
    // animation, and the reload alone returns the rows to normal height.
    if (auto cell = longModeCell_.lock()) cell->exitAnimation();
    contactlist_view_->reloadData();
}
