/*
 * Keeps the on/off state of a list's long-press mode and passes each change to the table and the
 * delegate. Entering while on and leaving while off return early, so the delegate hears enter and
 * exit strictly in turn. Table, delegate and navigation are held weakly; one that is gone is
 * passed over.
 */
#include "app/contactinfo/standins/LongGestureController.h"

#include "app/contactinfo/standins/LongGestureStatusChangeDelegate.h"
#include "platform/ui/NavigationController.h"

std::shared_ptr<LongGestureController> LongGestureController::initWithViewControllerTableViewDelegateSupportedType(
    std::shared_ptr<platform::NavigationController> navigation, std::shared_ptr<platform::TableView> table,
    std::weak_ptr<LongGestureStatusChangeDelegate> delegate, int supportedType) {
    auto controller = std::make_shared<LongGestureController>();
    controller->navigation_ = navigation;
    controller->table_ = table;
    controller->delegate_ = std::move(delegate);
    controller->supportedType_ = supportedType;
    return controller;
}

void LongGestureController::enterLongGestureMode() {
    if (inMode_ || !enabled_) return;
    // Set before the calls below, so a table or delegate that asks during them already sees the
    // mode on.
    inMode_ = true;
    if (auto table = table_.lock()) table->reloadData();
    if (auto delegate = delegate_.lock()) delegate->enterLongGestureMode();
}

void LongGestureController::exitLongGestureMode() { leave(true); }

void LongGestureController::exitLongGestureModeWhenScrollView() { leave(false); }

void LongGestureController::leave(bool reload) {
    if (!inMode_) return;
    inMode_ = false;
    current_.reset();
    if (auto table = table_.lock(); table && reload) table->reloadData();
    if (auto delegate = delegate_.lock()) delegate->exitLongGestureMode();
}

void LongGestureController::tearDown() {
    // Leaving comes first so that the delegate still hears the exit; no reload is asked of a table
    // about to be let go.
    leave(false);
    table_.reset();
}
