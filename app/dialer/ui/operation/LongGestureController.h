#pragma once
// The long-press operation mode of a list. Installed on a table, it stands between the
// table and the list (the list stays the table's real data source and delegate) and adds a
// 0.6-second press recogniser: a press on a row whose cell takes part opens the command
// strip of that row (a new LongGestureOperationView), tells every drawn row the mode and
// the list enterLongGestureMode; a tap on any row, a new press, a command, the strip's
// More button or leaving the list closes it again. The list keeps the controller, places
// operView()->bottomView() under the open row and calls tearDown before it goes. Supported
// types: 0 dial-pad call log, 1 dial-pad search, 2 contacts and product users, 3 filter
// results, 4 contact search. Main thread only.
#include <memory>
#include <optional>

#include "app/dialer/ui/operation/LongGestureStatusChangeDelegate.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/TableInterposer.h"

class LongGestureOperationView;
namespace platform {
class LongPressGestureRecognizer;
class NavigationController;
class View;
}  // namespace platform

class LongGestureController : public platform::TableInterposer,
                              public LongGestureStatusChangeDelegate,
                              public platform::GestureRecognizerDelegate,
                              public std::enable_shared_from_this<LongGestureController> {
public:
    static constexpr double kMinimumPressDuration = 0.6;

    static std::shared_ptr<LongGestureController> initWithViewControllerTableViewDelegateSupportedType(
        std::shared_ptr<platform::NavigationController> navigation, std::shared_ptr<platform::TableView> table,
        std::weak_ptr<LongGestureStatusChangeDelegate> delegate, int supportedType);
    // Takes the recogniser off the table, gives the table back its data source and delegate,
    // leaves the mode and forgets the table, list and navigation controller.
    void tearDown();

    bool inLongGestureMode() const { return inMode_; }
    const std::optional<platform::IndexPath>& currentSelectIndexPath() const { return current_; }
    void setCurrentSelectIndexPath(std::optional<platform::IndexPath> path) {
        if (path != current_) current_ = path;
    }
    // Set when the pressed row is one of the last two visible; the list clears it after
    // scrolling that row into view.
    bool showScrollToShow() const { return showScrollToShow_; }
    void setShowScrollToShow(bool show) { showScrollToShow_ = show; }
    int supportedType() const { return supportedType_; }
    bool enableLongGesture() const { return enabled_; }
    // Off also leaves the mode (a list in edit mode turns it off).
    void setEnableLongGesture(bool enabled);
    const std::shared_ptr<LongGestureOperationView>& operView() const { return operView_; }
    const std::shared_ptr<platform::LongPressGestureRecognizer>& recognizer() const { return recognizer_; }

    void enterLongGestureMode() override;
    void exitLongGestureMode() override;
    void exitLongGestureModeWithHintButton() override;
    // Leaving without reloading the table (the list is leaving the screen).
    void exitLongGestureModeWhenScrollView();
    // The recogniser's action.
    void longGestureHandler(platform::GestureRecognizer& recognizer);
    // A row's quick-operation button: in the mode it only leaves it; otherwise it opens that
    // row's strip, asking for the scroll into view when the row is one of the last two
    // visible ones. No row (an unreadable button) does nothing.
    void showOperView(const std::optional<platform::IndexPath>& ip);
    // A tap on the table outside every row: leaves the mode.
    void tapGestureHandler();
    // The row's visible cell takes part in the mode.
    bool cellSupportLongGesture(const std::optional<platform::IndexPath>& ip) const;
    // For a list drawing the row at `ip`: when it is the pressed row in the mode, the row's
    // command area `area` takes the panel's bottom view and shows. Answers whether it did.
    bool openPanelInRow(platform::IndexPath ip, platform::View& area) const;

    // Table messages handled here.
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& t,
                                                                   platform::IndexPath ip) override;
    std::optional<platform::IndexPath> willSelectRowAtIndexPath(platform::TableView& t,
                                                                platform::IndexPath ip) override;
    // A press opens the mode only where it would: elsewhere the touch goes on as a touch.
    bool gestureRecognizerShouldBegin(platform::GestureRecognizer& recognizer) override;

protected:
    bool handles(platform::TableOptional m) const override { return m == platform::TableOptional::WillSelectRow; }

private:
    enum class Tell { Exit, ExitWithHintButton };
    void leave(bool reload, Tell tell);
    void selectItem(const std::optional<platform::IndexPath>& ip);
    std::optional<platform::IndexPath> pressedRow(platform::GestureRecognizer& recognizer, bool* aboveRow) const;

    std::weak_ptr<platform::NavigationController> navController_;
    std::weak_ptr<LongGestureStatusChangeDelegate> delegate_;
    bool inMode_ = false;
    bool enabled_ = true;
    bool showScrollToShow_ = false;
    int supportedType_ = 0;
    std::optional<platform::IndexPath> current_;
    std::shared_ptr<platform::LongPressGestureRecognizer> recognizer_;
    std::shared_ptr<LongGestureOperationView> operView_;
};

// A list drawing `row` at `ip`: when it is the pressed row, the panel opens in the row's
// command area `area`, the row plays its opening animation and becomes the list's `openRow`.
// Answers whether it did (the list then hides the row's bottom rule where it has one).
template <class Row, class OpenRow>
bool openLongPressPanelInRow(const std::shared_ptr<LongGestureController>& controller, platform::IndexPath ip,
                             const std::shared_ptr<Row>& row, platform::View& area, OpenRow& openRow) {
    if (!controller || !controller->openPanelInRow(ip, area)) return false;
    row->showAnimation();
    openRow = row;
    return true;
}
