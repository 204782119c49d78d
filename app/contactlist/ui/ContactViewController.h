#pragma once
// The contacts tab page: the title bar (filter button, title, operation button, personal
// centre entrance) over the all-contacts list, the filter drawer with the filter tree that
// the filter button or a short rightward pan from the left edge opens, and the sheet of
// group commands for the filter shown. Without address-book access it shows a cover asking
// for access instead of the list, and both buttons only show the permission alert.
// Main thread.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/account/ui/centre/base/EntranceIcon.h"
#include "app/contactlist/ui/AllViewController.h"
#include "app/contactlist/ui/ContactListHolder.h"
#include "app/uikit/controls/BaseTabBar.h"
#include "app/uikit/pages/FennickViewController.h"
#include "app/uikit/sheets/PullDownSheet.h"

class ContactNoPermissionView;
class ExpandableListView;
class FilterContactResultListView;
class PushRightView;
class ZVHeaderButton;
namespace platform {
class GestureRecognizer;
class Label;
}  // namespace platform

class ContactViewController : public FennickViewController,
                              public EntranceIconDelegate,
                              public RestoreViewLocation,
                              public BaseTabBarDelegate,
                              public PullDownSheetDelegate {
public:
    // What the operation sheet offers: a real group, "Ungrouped" or another filter, no filter.
    enum SheetType { kSheetGroup = 0, kSheetOtherFilter = 1, kSheetNoFilter = 2 };
    static constexpr double kRemainingWidth = 60;
    static constexpr double kEdgeStripWidth = 10;

    ContactViewController();
    ~ContactViewController() override;
    std::string className() const override { return "ContactViewController"; }

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

    void onClickAtIndexBar(int index) override;
    void onClickContactsFilter();
    void panMoveHandler(platform::GestureRecognizer& recognizer);
    void restoreViewLocation() override;
    void onClickOperateButton();
    void doClickOnPullDownSheet(int index) override;
    void removePullDownSheet() override;
    void exitEditingMode() { removePullDownSheet(); }
    void onEntranceClick() override;
    void onNotiBecomeActive() { getPelhamToast(); }
    void getPelhamToast();

    // The sheet's context for the list's current filter node (null: no filter).
    static int sheetTypeForNode(const std::shared_ptr<LeafNodeWithContactIds>& node);
    int sheetType() const { return sheetType_; }
    int current_page_index() const { return currentPageIndex_; }

    const std::shared_ptr<AllViewController>& all_controller() const { return all_; }
    const std::shared_ptr<ExpandableListView>& groupList() const { return groupList_; }
    const std::shared_ptr<PushRightView>& filterView() const { return filterView_; }
    const std::shared_ptr<PullDownSheet>& pullDownSheet() const { return pullDownSheet_; }
    const std::shared_ptr<ZVHeaderButton>& operation_button() const { return operationButton_; }
    const std::shared_ptr<ZVHeaderButton>& filterButton() const { return filterButton_; }
    const std::shared_ptr<EntranceIcon>& personalCenterButton() const { return personalCenterButton_; }
    const std::shared_ptr<ContactNoPermissionView>& noPermissionView() const { return noPermission_; }
    const std::shared_ptr<platform::View>& edgeStrip() const { return edgeStrip_; }

private:
    std::shared_ptr<ContactViewController> self();
    void leaveLongPressModes(bool withSearchResults);

    int currentPageIndex_ = 2;
    int sheetType_ = kSheetNoFilter;
    std::shared_ptr<ZVHeaderButton> operationButton_;
    std::shared_ptr<ZVHeaderButton> filterButton_;
    std::shared_ptr<AllViewController> all_;
    std::shared_ptr<PushRightView> filterView_;
    std::shared_ptr<ExpandableListView> groupList_;
    std::shared_ptr<EntranceIcon> personalCenterButton_;
    std::shared_ptr<PullDownSheet> pullDownSheet_;
    std::shared_ptr<ContactNoPermissionView> noPermission_;
    std::shared_ptr<platform::View> edgeStrip_;
    std::shared_ptr<platform::GestureRecognizer> edgePan_;
};
