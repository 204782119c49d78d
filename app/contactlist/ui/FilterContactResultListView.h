#pragma once
// The plain list the all-contacts list shows for a filter whose contacts are not listed by
// letter (recently added): the node's contacts in the node's order, one section, one
// contact row each with the creation time. A tap opens the contact's page; a long press
// on a row, or a tap on its photo area, opens the row's operation strip (the long-press
// mode for filter results). Main thread.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/contactlist/ui/DataContainersProtocol.h"
#include "app/dialer/ui/operation/LongGestureStatusChangeDelegate.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"

class BaseContactCell;
class LongGestureController;

class FilterContactResultListView : public platform::View,
                                    public DataContainersProtocol,
                                    public platform::TableViewDataSource,
                                    public platform::TableViewDelegate,
                                    public LongGestureStatusChangeDelegate {
public:
    static constexpr double kRowHeight = 56;
    static constexpr double kOpenRowHeight = 112;
    static constexpr int kLongGestureType = 3;

    using platform::View::View;
    ~FilterContactResultListView() override;
    std::string className() const override { return "FilterContactResultListView"; }

    static std::shared_ptr<FilterContactResultListView> initWithFrame(const platform::Rect& frame);

    // A leaf's contacts replace the list (null changes nothing).
    void refreshTableWithSelectedNode(const std::shared_ptr<LeafNodeWithContactIds>& node) override;
    // Reloads and, with rows, shows the first one at the top.
    void reloadTable();

    bool implements(platform::TableOptional m) const override;
    int numberOfRowsInSection(platform::TableView&, int section) override;
    double heightForRowAtIndexPath(platform::TableView&, platform::IndexPath ip) override;
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView&,
                                                                   platform::IndexPath ip) override;
    void didSelectRowAtIndexPath(platform::TableView&, platform::IndexPath ip) override;
    void scrollViewWillBeginDragging(platform::ScrollView&) override;
    void didTouchBackground(platform::TableView&, platform::Point) override { tapGestureHandler(); }
    void tapGestureHandler();
    // The row's photo-area button ("section:row"): opens that row's strip, or closes the open one.
    void showOperView(const std::string& rowTitle);

    void enterLongGestureMode() override;
    void exitLongGestureMode() override;

    const std::vector<int32_t>& datas() const { return datas_; }
    void setDatas(std::vector<int32_t> ids) { datas_ = std::move(ids); }
    const std::shared_ptr<platform::TableView>& m_tableview() const { return tableView_; }
    const std::shared_ptr<LongGestureController>& longGestureController() const { return longGestureController_; }
    const std::shared_ptr<BaseContactCell>& longModeCell() const { return longModeCell_; }
    void setLongModeCell(std::shared_ptr<BaseContactCell> cell) { longModeCell_ = std::move(cell); }

private:
    void setUp();
    bool inLongMode() const;
    std::shared_ptr<FilterContactResultListView> self();

    std::shared_ptr<platform::TableView> tableView_;
    std::vector<int32_t> datas_;
    std::shared_ptr<LongGestureController> longGestureController_;
    std::shared_ptr<BaseContactCell> longModeCell_;
};
