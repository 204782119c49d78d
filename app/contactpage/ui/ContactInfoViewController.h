#pragma once
// The page of one contact or one number of no contact: the header (photo, two lines,
// shortcut buttons) under the header bar, and a table of the rows (section 0 the numbers,
// section 1 the rest of the card). Scrolling first shrinks the header down to the bar and
// pulling grows it back; a drag that ends between the two snaps it open or shut. A long
// press on a row offers Copy of the row's value. Every tap goes to the delegate (the
// opener), which fills and refreshes the page. Main thread only.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/contactpage/ui/ContactInfoCell.h"
#include "app/contactpage/ui/ContactInfoHeaderView.h"
#include "app/contactpage/ui/ContactInfoMainView.h"
#include "platform/ui/TableView.h"
#include "app/uikit/pages/FennickViewController.h"

class ContactInfoModel;
class ContactInfoCellModel;
namespace platform {
class GestureRecognizer;
}

class ContactInfoViewControllerDelegate {
public:
    virtual ~ContactInfoViewControllerDelegate() = default;
    virtual void popViewController() = 0;
    virtual void onRightButtonAction() = 0;
    virtual void onIconButtonAction() = 0;
    virtual void onButtonPressed(int tag) = 0;
    virtual void deallocTheController() = 0;
    virtual void onCellRightButtonPressed(const std::shared_ptr<ContactInfoCellModel>& model) = 0;
    virtual void onSelectCell(const std::shared_ptr<ContactInfoCellModel>& model) = 0;
};

class ContactInfoViewController : public FennickViewController,
                                  public platform::TableViewDataSource,
                                  public platform::TableViewDelegate,
                                  public ContactInfoMainViewDelegate,
                                  public ContactInfoHeaderViewDelegate,
                                  public ContactInfoCellProtocol {
public:
    static constexpr double kSnapDuration = 0.3;
    static constexpr double kLongPressDuration = 0.8;
    static constexpr const char* kCellIdentifier = "contact_info";

    ContactInfoViewController() : FennickViewController(PageView::Own) {}
    ~ContactInfoViewController() override;
    std::string className() const override { return "ContactInfoViewController"; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // Set by the opener.
    std::shared_ptr<ContactInfoViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ContactInfoViewControllerDelegate> d) { delegate_ = std::move(d); }
    std::shared_ptr<ContactInfoModel> infoModel;
    std::vector<std::shared_ptr<ContactInfoCellModel>> numberArray;
    std::vector<std::shared_ptr<ContactInfoCellModel>> subArray;

    // The header and bar redraw from infoModel and the table reloads.
    void refreshView();
    void refreshTableView();
    // The shortcut buttons are rebuilt and the bar redraws.
    void refreshButtonView();

    // Header bar, header and rows, passed on unchanged.
    void onLeftButtonAction() override;
    void onRightButtonAction() override;
    void onIconButtonAction() override;
    void onButtonPressed(int tag) override;
    void onCellRightButtonPressed(const std::shared_ptr<ContactInfoCellModel>& model) override;

    // Table.
    bool implements(platform::TableOptional option) const override;
    int numberOfSections(platform::TableView&) override;
    int numberOfRowsInSection(platform::TableView&, int section) override;
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView&, platform::IndexPath) override;
    double heightForRowAtIndexPath(platform::TableView&, platform::IndexPath) override;
    double heightForHeaderInSection(platform::TableView&, int section) override;
    std::shared_ptr<platform::View> viewForHeaderInSection(platform::TableView&, int section) override;
    void didSelectRowAtIndexPath(platform::TableView&, platform::IndexPath) override;

    // Scrolling: the header shrinks and grows, and snaps when the movement ends.
    void scrollViewDidScroll(platform::ScrollView&) override;
    void scrollViewWillBeginDragging(platform::ScrollView&) override;
    void scrollViewDidEndDragging(platform::ScrollView&, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(platform::ScrollView&) override;
    void scrollView();

    // Long press and Copy.
    void onTableViewLongPress(platform::GestureRecognizer& recognizer);
    bool canBecomeFirstResponder() const override { return true; }
    bool canPerformAction(const std::string& action) const override { return action == "copy:"; }
    void performAction(const std::string& action) override;

    double fullHeight() const;
    double shrunkHeight() const;

    const std::shared_ptr<ContactInfoMainView>& mainView() const { return mainView_; }
    const std::shared_ptr<ContactInfoHeaderView>& headerView() const { return headerView_; }
    const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }
    const std::optional<std::string>& copyStr() const { return copyStr_; }
    bool scrollDown() const { return scrollDown_; }

private:
    std::shared_ptr<ContactInfoCellModel> modelAt(platform::IndexPath ip) const;
    void setHeaderHeight(double height);
    static void postScrollEnable(bool enabled);

    std::weak_ptr<ContactInfoViewControllerDelegate> delegate_;
    std::shared_ptr<ContactInfoMainView> mainView_;
    std::shared_ptr<ContactInfoHeaderView> headerView_;
    std::shared_ptr<platform::TableView> tableView_;
    std::optional<std::string> copyStr_;
    bool scrollDown_ = false;
    float lastMainHeight_ = 0;
};
