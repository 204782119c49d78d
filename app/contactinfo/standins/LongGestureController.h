#pragma once
// Stand-in until app/contactinfo: the long-press operation mode of a list: which row's panel is open and whether the mode
// is on, with the list told when it opens or closes. This form keeps only the mode's state
// (no recogniser, no panel): tests and lists switch it directly. Main thread only.
#include <memory>
#include <optional>

#include "platform/ui/TableView.h"

class LongGestureStatusChangeDelegate;
namespace platform {
class NavigationController;
}

class LongGestureController {
public:
    // Supported types: 2 all contacts, 3 filter results, 4 contact search results.
    static std::shared_ptr<LongGestureController> initWithViewControllerTableViewDelegateSupportedType(
        std::shared_ptr<platform::NavigationController> navigation, std::shared_ptr<platform::TableView> table,
        std::weak_ptr<LongGestureStatusChangeDelegate> delegate, int supportedType);

    bool inLongGestureMode() const { return inMode_; }
    const std::optional<platform::IndexPath>& currentSelectIndexPath() const { return current_; }
    void setCurrentSelectIndexPath(std::optional<platform::IndexPath> path) { current_ = path; }
    bool showScrollToShow() const { return showScrollToShow_; }
    void setShowScrollToShow(bool show) { showScrollToShow_ = show; }
    int supportedType() const { return supportedType_; }
    // While off, the mode cannot be entered (a list in edit mode turns it off).
    bool enableLongGesture() const { return enabled_; }
    void setEnableLongGesture(bool enabled) { enabled_ = enabled; }

    // On when not yet on and enabled: reloads the table and tells the delegate.
    void enterLongGestureMode();
    // Off when on: clears the row, reloads the table and tells the delegate.
    void exitLongGestureMode();
    // As exitLongGestureMode without reloading the table.
    void exitLongGestureModeWhenScrollView();
    // Leaves the mode and lets go of the table.
    void tearDown();

private:
    void leave(bool reload);

    std::weak_ptr<platform::NavigationController> navigation_;
    std::weak_ptr<platform::TableView> table_;
    std::weak_ptr<LongGestureStatusChangeDelegate> delegate_;
    int supportedType_ = 0;
    bool inMode_ = false;
    bool showScrollToShow_ = false;
    bool enabled_ = true;
    std::optional<platform::IndexPath> current_;
};
