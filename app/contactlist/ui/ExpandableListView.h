#pragma once
// The filter drawer's content: the filter tree as a one-section table of rows under a
// header with a tab bar and the "Manage groups" button. A tapped leaf becomes the current
// filter, handed to the contact list; a tapped parent opens, closes or loads. The view
// counts the loads running anywhere in the tree and, when the last one ends, finds the
// current filter again in the renewed tree (by its description) and has the list re-apply
// it, or falls back to all contacts, so a burst of reloads refreshes the list once. Until
// the search engine holds every contact a spinner covers it. Main thread; load notices from
// another thread hop to it and wait.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/contactlist/ui/ExpandableCell.h"
#include "app/contactlist/LoadDataDelegate.h"
#include "app/uikit/controls/BaseTabBar.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"

class DataContainersProtocol;
class GroupManagerViewController;
class HeadTabBar;
class LeafNodeWithContactIds;
class PushRightView;
class SmartGroupNode;
class ZVUIButton;
namespace platform {
class GestureRecognizer;
}

class ExpandableListView : public platform::View,
                           public platform::TableViewDataSource,
                           public platform::TableViewDelegate,
                           public LoadDataDelegate,
                           public BaseTabBarDelegate,
                           public RestoreLastSelectedCell,
                           public RefreshTableViewDelegate {
public:
    static constexpr double kRowHeight = 50;

    using platform::View::View;
    ~ExpandableListView() override;
    std::string className() const override { return "ExpandableListView"; }
    static std::shared_ptr<ExpandableListView> initWithFrame(const platform::Rect& frame);

    void setNodeSetKeySet(std::vector<std::shared_ptr<SmartGroupNode>> nodes, std::vector<std::string> keys);
    void addWaitView();
    void dismissWaitView();
    void handleSwipeFrom(platform::GestureRecognizer& recognizer);
    void onClickAtIndexBar(int index) override;
    void navigate2GroupManage();
    void refreshTable();
    void refreshParentTable() override;
    std::shared_ptr<ExpandableNode> returnLastSelected() override;
    void deselectLastRow();
    void onBeginLoadData() override;
    void onEndLoadData(ExpandableNode& node) override;

    // Table.
    bool implements(platform::TableOptional m) const override;
    int numberOfRowsInSection(platform::TableView&, int section) override;
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView&,
                                                                   platform::IndexPath ip) override;
    std::shared_ptr<platform::TableViewCell> cellRowAtIndexTable(platform::IndexPath ip, platform::TableView& table);
    void didSelectRowAtIndexPath(platform::TableView&, platform::IndexPath ip) override;

    const std::shared_ptr<SmartGroupNode>& rootNode() const { return rootNode_; }
    void setRootNode(std::shared_ptr<SmartGroupNode> root) { rootNode_ = std::move(root); }
    const std::shared_ptr<LeafNodeWithContactIds>& currentNode() const { return currentNode_; }
    void setCellCreator(std::shared_ptr<InnerCellContentViewCreator> c) { cellCreator_ = std::move(c); }
    const std::shared_ptr<InnerCellContentViewCreator>& cellCreator() const { return cellCreator_; }
    // Not retained.
    void setDataContainer(std::weak_ptr<DataContainersProtocol> c) { dataContainer_ = std::move(c); }
    const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<HeadTabBar>& headerTab() const { return headerTab_; }
    const std::shared_ptr<ZVUIButton>& groupManage() const { return groupManage_; }
    const std::shared_ptr<GroupManagerViewController>& groupManageView() const { return groupManageView_; }
    const std::shared_ptr<platform::View>& waitView() const { return waitView_; }
    std::shared_ptr<ExpandableCell> lastSelectedCell() const { return lastSelectedCell_.lock(); }
    int32_t currentPageIndex() const { return currentPageIndex_; }
    int32_t loadDataCount() const { return loadDataCount_; }
    // Not retained: the drawer holds this view.
    std::shared_ptr<PushRightView> filterView() const { return filterView_.lock(); }
    void setFilterView(std::weak_ptr<PushRightView> v) { filterView_ = std::move(v); }

private:
    void build();
    void setCurrentNode(std::shared_ptr<ExpandableNode> node);

    int32_t loadDataCount_ = 0;
    int32_t currentPageIndex_ = 0;
    std::vector<std::shared_ptr<SmartGroupNode>> rootNodeSets_;
    std::vector<std::string> rootNodeKeys_;
    std::shared_ptr<ZVUIButton> groupManage_;
    std::shared_ptr<GroupManagerViewController> groupManageView_;
    std::shared_ptr<platform::View> waitView_;
    std::shared_ptr<SmartGroupNode> rootNode_;
    std::shared_ptr<LeafNodeWithContactIds> currentNode_;
    std::shared_ptr<InnerCellContentViewCreator> cellCreator_;
    std::weak_ptr<DataContainersProtocol> dataContainer_;
    std::shared_ptr<platform::TableView> tableView_;
    std::shared_ptr<HeadTabBar> headerTab_;
    std::weak_ptr<ExpandableCell> lastSelectedCell_;
    std::weak_ptr<PushRightView> filterView_;
    std::shared_ptr<platform::GestureRecognizer> swipe_;
};
