// The least call-log list of the dial-pad page: one call-log cell per record of the model's
// list while nothing is typed. No filter sheet, edit mode, deletion or long-press mode yet;
// the full list replaces this file.
#include <any>

#include "app/calllog/CallLogDataModel.h"
#include "app/calllog/ui/CallLogCell.h"
#include "app/contactinfo/standins/LongGestureController.h"
#include "app/dialer/DialerViewController.h"
#include "app/dialer/PhonePadModel.h"
#include "app/dialer/UIDialerSearchHintView.h"
#include "app/numbers/SearchResultModel.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/ZVHeaderButton.h"

// Any optional table method other than these two is reported as absent.
bool DialerViewController::implements(platform::TableOptional op) const {
    return op == platform::TableOptional::HeightForRow || op == platform::TableOptional::DidSelectRow;
}

// While something is typed the model's list answers the search, so this table shows no rows.
// Before the first answer there is no list, which also counts as 0. Counting has a side effect:
// once there are rows, the hint view is hidden; it is not shown again here when the count falls to
// 0.
int DialerViewController::numberOfRowsInSection(platform::TableView&, int) {
    if (!shared_phonepadmodel_->input_number().empty()) return 0;
    const auto& list = shared_phonepadmodel_->calllog_list();
    const int rows = list ? static_cast<int>(list->searchResults.size()) : 0;
    if (rows > 0 && hintView_) hintView_->setHidden(true);
    return rows;
}

std::shared_ptr<platform::TableViewCell> DialerViewController::cellForRowAtIndexPath(platform::TableView& table,
                                                                                     platform::IndexPath ip) {
    // Both names go into the reuse identifier ("a" and "b" give "a_b"), so after currentCellName_
    // changes, cells made under the former name are not reused.
    const std::string identifier = cellIdentifier_ + "_" + currentCellName_;
    auto cell = std::dynamic_pointer_cast<CallLogCell>(table.dequeueReusableCellWithIdentifier(identifier));
    if (!cell) cell = CallLogCell::initWithStyle(platform::TableViewCellStyle::Default, identifier);
    const auto& list = shared_phonepadmodel_->calllog_list();
    // The list can be replaced between counting and drawing, so the row is checked again.
    if (list && ip.row >= 0 && ip.row < static_cast<int>(list->searchResults.size())) {
        const auto& entry = list->searchResults[ip.row];
        if (std::any_cast<std::shared_ptr<CallLogDataModel>>(&entry)) {
            cell->refreshWithEditingState(table.isEditing());
            cell->setCurrentData(entry);
            cell->setDataToCell();
        }
    }
    return cell;
}

double DialerViewController::heightForRowAtIndexPath(platform::TableView&, platform::IndexPath) { return kRowHeight; }

// A tap only clears the selection, with animation; it places no call.
void DialerViewController::didSelectRowAtIndexPath(platform::TableView& table, platform::IndexPath ip) {
    table.deselectRowAtIndexPath(ip, true);
}

// Offers Delete only while the table is in editing mode.
platform::TableViewCellEditingStyle DialerViewController::editingStyleForRowAtIndexPath(platform::TableView& table,
                                                                                        platform::IndexPath) {
    return table.isEditing() ? platform::TableViewCellEditingStyle::Delete : platform::TableViewCellEditingStyle::None;
}

void DialerViewController::commitEditingStyle(platform::TableView&, platform::TableViewCellEditingStyle,
                                              platform::IndexPath) {}

void DialerViewController::scrollViewWillBeginDragging(platform::ScrollView&) {}

// Refuses every touch, so a recogniser that asks this delegate does not begin a tap.
bool DialerViewController::gestureRecognizerShouldReceiveTouch(platform::GestureRecognizer&, const platform::Touch&) {
    return false;
}

void DialerViewController::tapGestureHandler(platform::GestureRecognizer&) {}
void DialerViewController::callLogTitleTabAllClicked() {}
void DialerViewController::callLogTitleTabTypesClicked() {}
void DialerViewController::setType() {}
void DialerViewController::actionSheetClickedButtonAtIndex(platform::ActionSheet&, int) {}
void DialerViewController::setSubItemsFrame() {}
// Only remembers the choice; the model is not asked for a new list here.
void DialerViewController::onClickFilter(int filter) { filterType_ = filter; }

// Does nothing unless the table exists and is being edited, so it may be called at any time. Both
// buttons are used without a check and must exist by the time editing can start.
void DialerViewController::exitEditingMode() {
    if (!contactlist_view_ || !contactlist_view_->isEditing()) return;
    contactlist_view_->setEditing(false, true);
    doneButton_->setHidden(true);
    clearall_button_->setHidden(true);
}

void DialerViewController::editCallLog() {}
void DialerViewController::clearAllCallLog() {}
void DialerViewController::alertViewClickedButtonAtIndex(platform::AlertView&, int) {}

void DialerViewController::observeClearButtonHidden(bool hidden) { (void)hidden; }

void DialerViewController::enterLongGestureMode() {}
void DialerViewController::exitLongGestureMode() {}
