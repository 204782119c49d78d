#pragma once
// The page on which the user chooses the groups of one contact: every group of the shared
// group model (but "Ungrouped") with a check box, ticked where the contact belongs. Taps only
// flip the ticks; the back button applies the whole list (every membership written again,
// one N_PERSON_GROUP_CHANGE per group and a closing one), tells the delegate and pops the
// page. A group made with "Add" takes the contact at once. Ticks not yet applied survive
// every rebuild of the list. Main thread.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/contactinfo/ui/screens/DetailGroupInfo.h"
#include "app/uikit/pages/FennickViewController.h"
#include "platform/ui/TableView.h"

class GroupSelectorDelegate;
class ZVHeaderButton;
namespace platform {
struct Notification;
}

class GroupSelector : public FennickViewController,
                      public platform::TableViewDataSource,
                      public platform::TableViewDelegate {
public:
    static constexpr double kRowHeight = 50;
    using Rows = std::vector<std::shared_ptr<DetailGroupInfo>>;

    GroupSelector() : FennickViewController(PageView::Own) {}
    ~GroupSelector() override;
    std::string className() const override { return "GroupSelector"; }
    // The page for that person (its route, route::GroupSelector).
    static std::shared_ptr<GroupSelector> make(int32_t personId, std::shared_ptr<GroupSelectorDelegate> delegate,
                                               Rows rows);

    void setPersonId(int32_t personId) { personId_ = personId; }
    int32_t personId() const { return personId_; }
    // Held until the page is gone.
    void setDelegate(std::shared_ptr<GroupSelectorDelegate> delegate) { delegate_ = std::move(delegate); }
    void setGroupBelongArr(Rows rows) { rows_ = std::move(rows); }
    const Rows& groupBelongArr() const { return rows_; }
    const std::shared_ptr<platform::TableView>& mTableView() const { return table_; }
    const std::shared_ptr<ZVHeaderButton>& addButton() const { return add_; }
    // The header's colour style: that of the contact's default avatar.
    static std::string headerColorStyle(int32_t personId);

    void loadView() override;
    void viewWillAppear(bool animated) override;
    // Rebuilds the rows from the group model and the contact's memberships, keeping the
    // ticks of rows already listed.
    void loadData();
    // A group was added: the contact joins the group the notification names.
    void loadDataForAddingGroup(const platform::Notification& note);
    void addGroup();
    // The back button: applies every row and leaves.
    void popSelector();

    bool implements(platform::TableOptional m) const override;
    int numberOfRowsInSection(platform::TableView&, int section) override;
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView&, platform::IndexPath) override;
    void didSelectRowAtIndexPath(platform::TableView&, platform::IndexPath) override;

private:
    int32_t personId_ = 0;
    std::shared_ptr<GroupSelectorDelegate> delegate_;
    Rows rows_;
    std::shared_ptr<platform::TableView> table_;
    std::shared_ptr<ZVHeaderButton> add_;
};
