/*
 * Turns a long press on a list row into an open command strip and takes the strip down again. The
 * press is checked in gestureRecognizerShouldBegin before it starts and again in
 * longGestureHandler; enterLongGestureMode then builds a panel, selectItem loads it with the row's
 * data, and a table reload draws the result. Every exit ends in leave, which clears inMode_ and
 * current_. The reload reads these two fields through cellForRowAtIndexPath and openPanelInRow, so
 * they must be right before reloadData is called.
 */
#include "app/dialer/ui/operation/LongGestureController.h"

#include "app/dialer/ui/operation/LongGestureOperationView.h"
#include "app/uikit/rows/LongGestureCellDelegate.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewCell.h"

std::shared_ptr<LongGestureController> LongGestureController::initWithViewControllerTableViewDelegateSupportedType(
    std::shared_ptr<platform::NavigationController> navigation, std::shared_ptr<platform::TableView> table,
    std::weak_ptr<LongGestureStatusChangeDelegate> delegate, int supportedType) {
    auto controller = std::make_shared<LongGestureController>();
    controller->supportedType_ = supportedType;
    controller->navController_ = navigation;
    controller->delegate_ = std::move(delegate);
    if (!table) return controller;
    platform::TableInterposer::interpose(controller, table);
    // The controller owns the recogniser and the recogniser owns this action, so a strong capture
    // would form a cycle and neither would be freed.
    std::weak_ptr<LongGestureController> weak = controller;
    controller->recognizer_ =
        std::make_shared<platform::LongPressGestureRecognizer>([weak](platform::GestureRecognizer& r) {
            if (auto self = weak.lock()) self->longGestureHandler(r);
        });
    controller->recognizer_->minimumPressDuration = kMinimumPressDuration;
    controller->recognizer_->setDelegate(std::weak_ptr<platform::GestureRecognizerDelegate>(controller));
    table->addGestureRecognizer(controller->recognizer_);
    return controller;
}

void LongGestureController::tearDown() {
    auto table = interposedTable();
    if (table && recognizer_) table->removeGestureRecognizer(recognizer_.get());
    removeInterposer();
    // leave tells the list about the exit through delegate_, so the delegate is dropped only after
    // this call.
    exitLongGestureMode();
    navController_.reset();
    delegate_.reset();
    recognizer_.reset();
}

void LongGestureController::setEnableLongGesture(bool enabled) {
    enabled_ = enabled;
    if (!enabled) exitLongGestureMode();
}

bool LongGestureController::cellSupportLongGesture(const std::optional<platform::IndexPath>& ip) const {
    auto table = interposedTable();
    if (!ip || !table) return false;
    auto* cell = dynamic_cast<LongGestureCellDelegate*>(table->cellForRowAtIndexPath(*ip).get());
    return cell && cell->supportLongGestureMode();
}

// Returns the row under the finger and reports in aboveRow whether the point lies above that row's
// cell: for a cell starting at y = 120, a point at 118 sets it and one at 120 does not. Without a
// cell the frame is all zeros, so only a negative y sets it. With no table aboveRow is left alone,
// so callers start it at false.
std::optional<platform::IndexPath> LongGestureController::pressedRow(platform::GestureRecognizer& recognizer,
                                                                     bool* aboveRow) const {
    auto table = interposedTable();
    if (!table) return std::nullopt;
    const auto point = recognizer.locationInView(table.get());
    auto ip = table->indexPathForRowAtPoint(point);
    auto cell = ip ? table->cellForRowAtIndexPath(*ip) : nullptr;
    const platform::Rect frame = cell ? cell->frame() : platform::Rect{};
    *aboveRow = point.y < frame.origin.y;
    return ip;
}

bool LongGestureController::gestureRecognizerShouldBegin(platform::GestureRecognizer& recognizer) {
    if (!enabled_) return false;
    bool above = false;
    auto ip = pressedRow(recognizer, &above);
    if (!cellSupportLongGesture(ip) || above) {
        // An empty part of the list or a row outside the mode: the touch stays a touch.
        exitLongGestureMode();
        return false;
    }
    return true;
}

void LongGestureController::longGestureHandler(platform::GestureRecognizer& recognizer) {
    if (recognizer.state() != platform::GestureRecognizerState::Began || !enabled_) return;
    auto table = interposedTable();
    bool above = false;
    auto ip = pressedRow(recognizer, &above);
    if (!table || !cellSupportLongGesture(ip) || above) {
        exitLongGestureMode();
        return;
    }
    // enterLongGestureMode returns at once while inMode_ is set, so a strip open on another row
    // must close first. Leaving also clears current_, so the new row is stored after this call.
    exitLongGestureMode();
    const auto visible = table->indexPathsForVisibleRows();
    // With rows 3 to 9 visible, a press on row 8 or 9 sets the flag; a press on row 7 leaves it as
    // it was.
    if (visible.size() >= 2 && (*ip == visible.back() || *ip == visible[visible.size() - 2])) showScrollToShow_ = true;
    current_ = ip;
    enterLongGestureMode();
    table->deselectRowAtIndexPath(*ip, true);
}

void LongGestureController::enterLongGestureMode() {
    if (!enabled_ || inMode_) return;
    // Set before selectItem, because its failure path goes through leave, which does nothing
    // unless the mode is on.
    inMode_ = true;
    operView_ = LongGestureOperationView::initWithTableName("test");
    operView_->setRootViewController(navController_.lock());
    operView_->setDelegate(std::weak_ptr<LongGestureStatusChangeDelegate>(shared_from_this()));
    // Loading picks the commands by this type and hands the root to each of them, so both setters
    // come before selectItem.
    operView_->setSupportedType(supportedType_);
    selectItem(current_);
    // selectItem has left the mode again if the row has no cell that takes part; the list then
    // gets no enter notice.
    if (!inMode_) return;
    if (auto table = interposedTable()) table->reloadData();
    if (auto d = delegate_.lock()) d->enterLongGestureMode();
}

void LongGestureController::selectItem(const std::optional<platform::IndexPath>& ip) {
    auto table = interposedTable();
    auto cell = ip && table ? table->cellForRowAtIndexPath(*ip) : nullptr;
    auto* row = dynamic_cast<LongGestureCellDelegate*>(cell.get());
    if (!row || !row->supportLongGestureMode()) {
        exitLongGestureMode();
        return;
    }
    operView_->loadOperationForData(row->currentData(), row->colorfulOperationStrip());
}

void LongGestureController::exitLongGestureMode() { leave(true, Tell::Exit); }

bool LongGestureController::openPanelInRow(platform::IndexPath ip, platform::View& area) const {
    if (!inMode_ || current_ != ip) return false;
    if (operView_) area.addSubview(operView_->bottomView());
    area.setHidden(false);
    return true;
}

void LongGestureController::showOperView(const std::optional<platform::IndexPath>& ip) {
    if (inMode_) {
        exitLongGestureMode();
        return;
    }
    if (!ip) return;
    if (auto table = interposedTable()) {
        const auto visible = table->indexPathsForVisibleRows();
        if (visible.size() >= 2 && (*ip == visible.back() || *ip == visible[visible.size() - 2]))
            showScrollToShow_ = true;
    }
    setCurrentSelectIndexPath(ip);
    enterLongGestureMode();
}

void LongGestureController::tapGestureHandler() {
    if (inMode_) exitLongGestureMode();
}

void LongGestureController::exitLongGestureModeWithHintButton() { leave(true, Tell::ExitWithHintButton); }

void LongGestureController::exitLongGestureModeWhenScrollView() { leave(false, Tell::Exit); }

void LongGestureController::leave(bool reload, Tell tell) {
    if (!inMode_) return;
    auto keep = shared_from_this();
    // Cleared before the calls below, so that a nested exit returns at once and the reload draws
    // the rows out of the mode.
    inMode_ = false;
    current_.reset();
    // Only the strip's view comes off the row. operView_ keeps the panel alive, because showMore
    // leaves the mode first and then opens a sheet that refers to the panel weakly.
    if (operView_) operView_->removeLongGestureOperationView();
    auto table = interposedTable();
    if (table)
        if (auto selected = table->indexPathForSelectedRow()) table->deselectRowAtIndexPath(*selected, false);
    if (table && reload) table->reloadData();
    if (auto d = delegate_.lock()) {
        if (tell == Tell::ExitWithHintButton)
            d->exitLongGestureModeWithHintButton();
        else
            d->exitLongGestureMode();
    }
}

std::shared_ptr<platform::TableViewCell> LongGestureController::cellForRowAtIndexPath(platform::TableView& t,
                                                                                      platform::IndexPath ip) {
    auto cell = TableInterposer::cellForRowAtIndexPath(t, ip);
    if (auto* row = dynamic_cast<LongGestureCellDelegate*>(cell.get())) row->setLongGestureMode(inMode_);
    return cell;
}

std::optional<platform::IndexPath> LongGestureController::willSelectRowAtIndexPath(platform::TableView& t,
                                                                                   platform::IndexPath ip) {
    // The list is asked even in the mode, but its answer is then dropped: nullopt refuses the
    // selection, so the tap only closes the strip.
    auto answer = TableInterposer::willSelectRowAtIndexPath(t, ip);
    if (inMode_) {
        exitLongGestureMode();
        return std::nullopt;
    }
    operView_.reset();
    return answer;
}
