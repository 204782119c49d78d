#pragma once
// The page on which the user lists, adds, renames, deletes and reorders the contact groups.
// It keeps no group data: its rows are the shared group model's entries but the last
// ("Ungrouped"), deletion and moves go to the model, adding and renaming through the group
// dialogs. The filter drawer makes one and shows it with popUpToTop: it slides in from the
// right over the whole first window and slides out on "Done", which stores the order.
// Main thread.
#include <memory>
#include <string>

#include "app/uikit/rows/CustomEditingCell.h"
#include "app/uikit/pages/FennickViewController.h"
#include "platform/ui/TableView.h"

class ZVHeaderButton;

class GroupManagerViewController : public FennickViewController,
                                   public platform::TableViewDataSource,
                                   public platform::TableViewDelegate,
                                   public CustomEditingCellProtocol {
public:
    static constexpr double kAnimationSeconds = 0.2;
    static constexpr double kRowHeight = 56;

    GroupManagerViewController() : FennickViewController(PageView::Own) {}
    ~GroupManagerViewController() override;
    std::string className() const override { return "GroupManagerViewController"; }

    void loadView() override;
    void popUpToTop();
    void goToBack();
    void addGroup();
    void clickCell(CustomEditingCell& cell) override;
    void onGroupModelChanged();

    bool implements(platform::TableOptional m) const override;
    int numberOfRowsInSection(platform::TableView&, int section) override;
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView&,
                                                                   platform::IndexPath ip) override;
    double heightForRowAtIndexPath(platform::TableView&, platform::IndexPath) override { return kRowHeight; }
    platform::TableViewCellEditingStyle editingStyleForRowAtIndexPath(platform::TableView&,
                                                                      platform::IndexPath) override {
        return platform::TableViewCellEditingStyle::Delete;
    }
    bool canEditRowAtIndexPath(platform::TableView&, platform::IndexPath) override { return true; }
    void commitEditingStyle(platform::TableView&, platform::TableViewCellEditingStyle style,
                            platform::IndexPath ip) override;
    bool canMoveRowAtIndexPath(platform::TableView&, platform::IndexPath) override { return true; }
    void moveRow(platform::TableView&, platform::IndexPath from, platform::IndexPath to) override;

    const std::shared_ptr<platform::TableView>& group_table_view() const { return table_; }
    const std::shared_ptr<ZVHeaderButton>& cancel_but() const { return cancel_; }
    const std::shared_ptr<ZVHeaderButton>& addButton() const { return add_; }

private:
    std::shared_ptr<platform::TableView> table_;
    std::shared_ptr<ZVHeaderButton> cancel_;
    std::shared_ptr<ZVHeaderButton> add_;
};
