#pragma once
// The command strip of one open long-press row: for the row's item and the list's type it
// picks the commands, builds a strip of one button per command (W / 5 wide, 56 high, a
// small pointer above it, in the contact's colour or the plain colour) that the list places
// under the row as bottomView, runs the tapped command or opens the More sheet with the
// rest, and when a command is over closes the mode and records "path_long_click" once.
// Labels and icons come from multiSelectOperations.plist in the application package,
// keyed by command class name.
//
// It also keeps the header-and-strip presentation of the panel, which long-press mode does
// not use (the list places bottomView itself): the strip put on the root's top page, a
// cancel that leaves the mode, header and strip slid in and out, and one view's staggered
// drop. Main thread only.
#include <any>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/dialer/ui/operation/OperationCommandBase.h"
#include "platform/foundation/Value.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/View.h"

class LongGestureStatusChangeDelegate;
namespace platform {
class Button;
class NavigationController;
class ScrollView;
}  // namespace platform

class LongGestureOperationView : public platform::View,
                                 public platform::ActionSheetDelegate,
                                 public OperationCommandDelegate {
public:
    using Commands = std::vector<std::shared_ptr<OperationCommandBase>>;
    static constexpr double kStripHeight = 56;
    static constexpr int kButtonsPerScreen = 5;
    static constexpr const char* kTableFileName = "multiSelectOperations.plist";

    // The panel (never on screen itself) and its empty bottomView. The name is not used.
    static std::shared_ptr<LongGestureOperationView> initWithTableName(const std::string& name);
    // Forgets the header's skin registrations.
    ~LongGestureOperationView() override;
    std::string className() const override { return "LongGestureOperationView"; }

    // The type numbers of the strip and of the More sheet for an item on a list type.
    static std::vector<int> commandTypesForData(const OperationTarget& data, int supportedType);
    static std::vector<int> popupCommandTypesForData(const OperationTarget& data, int supportedType);
    static Commands commandsForData(const OperationTarget& data, int supportedType);
    static Commands excutablePopupCommandsForData(const OperationTarget& data, int supportedType);
    // One new command per type that has one, in the types' order.
    static Commands excutableCommandsForData(const OperationTarget& data, const std::vector<int>& types);
    // The presentation table of the package in use; empty when the file is missing or
    // unreadable.
    static const platform::Value::Dictionary& presentationTable();
    // The colour index of a contact's strip: the person id modulo 6, 0 for a negative id.
    static int colorIndex(int32_t personId);

    void loadOperationForData(const std::any& rowData, bool colorful);
    void removeLongGestureOperationView();
    void showMore();
    void actionSheetClickedButtonAtIndex(platform::ActionSheet& sheet, int index) override;
    bool willExecuteCommand() override;
    void didExecuteCommand() override;

    // Header-and-strip presentation. Puts bottomView on the view of the root's top page.
    void onLongGesturePressed();
    // Tells the delegate to leave long-press mode.
    void cancelPressed();
    // Over 0.2 s, ease-out: the header to (0, 0, W, 50), the strip to (0, 50, W, 50).
    void animatedShow();
    // Over 0.1 s × index, ease-out: the view's frame set with a top of 50, then back to its own.
    static void animatedShowAndIndex(const std::shared_ptr<platform::View>& view, int index);
    // Over 0.2 s, ease-out: the header to (0, -50, W, 50), the strip to (0, 0, W, 50); both
    // leave their superviews when the animation has finished.
    void animatedOut();
    // A black line at 0.2 opacity, 2 points wide, from (3, 3) to (150, 3).
    void drawRect(const platform::Rect& rect) override;

    // Held weakly: the navigation controller holds the list that holds this strip.
    std::shared_ptr<platform::NavigationController> rootViewController() const { return root_.lock(); }
    void setRootViewController(std::shared_ptr<platform::NavigationController> n) { root_ = std::move(n); }
    void setDelegate(std::weak_ptr<LongGestureStatusChangeDelegate> d) { delegate_ = std::move(d); }
    int supportedType() const { return supportedType_; }
    void setSupportedType(int type) { supportedType_ = type; }
    const std::shared_ptr<platform::View>& bottomView() const { return bottomView_; }
    // The header over the strip; long-press mode makes none.
    const std::shared_ptr<platform::View>& headerView() const { return headerView_; }
    void setHeaderView(std::shared_ptr<platform::View> view) { headerView_ = std::move(view); }
    const std::shared_ptr<platform::ScrollView>& bottomScrollView() const { return bottomScrollView_; }
    const std::shared_ptr<platform::Button>& triangle() const { return triangle_; }
    const std::shared_ptr<platform::Button>& bottomColor() const { return bottomColor_; }
    const Commands& allCurrentCommands() const { return allCurrentCommands_; }
    const Commands& allPopupSheetCommands() const { return allPopupSheetCommands_; }
    const OperationTarget& userdata() const { return userdata_; }
    bool isExecutingCommand() const { return isExecutingCommand_; }
    // The strip's buttons in command order.
    std::vector<std::shared_ptr<platform::Button>> commandButtons() const;

private:
    void addButton(const std::shared_ptr<OperationCommandBase>& command, size_t index, double width);

    bool isExecutingCommand_ = false;
    bool recorded_ = false;
    std::weak_ptr<platform::NavigationController> root_;
    std::weak_ptr<LongGestureStatusChangeDelegate> delegate_;
    int supportedType_ = 0;
    Commands allCurrentCommands_;
    Commands allPopupSheetCommands_;
    platform::Value::Dictionary skinProperties_;
    platform::Value::Dictionary triangleSkinProperties_;
    std::shared_ptr<platform::View> headerView_;
    std::shared_ptr<platform::View> bottomView_;
    std::shared_ptr<platform::ScrollView> bottomScrollView_;
    OperationTarget userdata_;
    std::shared_ptr<platform::Button> triangle_;
    std::shared_ptr<platform::Button> bottomColor_;
};
