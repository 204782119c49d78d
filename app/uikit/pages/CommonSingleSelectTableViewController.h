/*
 * Declares a list page that serves as its own table's data source and delegate. The factory takes
 * the entries, the taken values and the receiver together; the table callbacks then answer from
 * the page's members, and a pick leaves the page as a plain int through onSelectedData.
 */
#pragma once
// A page listing entries of which the user picks one; entries whose keys are already taken
// are greyed and cannot be picked. A pick closes the page and goes to the delegate.
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/TableView.h"
#include "app/uikit/pages/FennickViewController.h"

struct CommonSingleSelectData {
    std::string name;
    int data = 0;
};

class CommonSingleSelectDelegate {
public:
    virtual ~CommonSingleSelectDelegate() = default;
    virtual void onSelectedData(int data) = 0;
};

class CommonSingleSelectTableViewController : public FennickViewController,
                                              public platform::TableViewDataSource,
                                              public platform::TableViewDelegate {
public:
    // Own makes the base's loadView stop at a plain view without background or header, so the page
    // has to add what it shows.
    CommonSingleSelectTableViewController() : FennickViewController(PageView::Own) {}
    static std::shared_ptr<CommonSingleSelectTableViewController> initWithAllItems(
        std::vector<CommonSingleSelectData> allItems, std::vector<int> existedDatas,
        std::shared_ptr<CommonSingleSelectDelegate> delegate);
    std::string className() const override { return "CommonSingleSelectTableViewController"; }
    void viewDidLoad() override;
    void goToBack();

    bool isTaken(int data) const;
    const std::shared_ptr<platform::TableView>& tableView() const { return table_; }

    bool implements(platform::TableOptional option) const override;
    // The section is ignored, and an empty list gives zero rows. The table counts in int, hence
    // the cast from the vector's unsigned size.
    int numberOfRowsInSection(platform::TableView&, int) override { return static_cast<int>(all_items_.size()); }
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView&, platform::IndexPath) override;
    std::optional<platform::IndexPath> willSelectRowAtIndexPath(platform::TableView&, platform::IndexPath ip) override;
    void didSelectRowAtIndexPath(platform::TableView&, platform::IndexPath ip) override;

private:
    // Shared, so the delegate lives at least as long as the page holds it; a delegate holding the
    // page strongly in turn would keep both alive.
    std::shared_ptr<CommonSingleSelectDelegate> delegate_;  // owned
    std::vector<CommonSingleSelectData> all_items_;
    std::vector<int> existed_datas_;
    std::shared_ptr<platform::TableView> table_;
};
