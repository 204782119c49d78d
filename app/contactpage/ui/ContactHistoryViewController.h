#pragma once
// Every call with one contact or one number of no contact, by day, newest first. It only
// shows and reports: the owner (the opener) gives it its data, acts on every button, row
// and swipe delete, and refreshes it when the call log changes. Main thread only.
#include <memory>
#include <vector>

#include "app/calllog/CallLogDataModel.h"
#include "app/contactpage/ui/ContactHistoryHeaderBar.h"
#include "platform/ui/TableView.h"
#include "app/uikit/pages/FennickViewController.h"

class ContactInfoModel;
class ContactHistoryInfo;

class ContactHistoryViewControllerDelegate {
public:
    virtual ~ContactHistoryViewControllerDelegate() = default;
    virtual void headerLeftButtonAction(int mode) = 0;
    virtual void headerRightButtonAction(int mode) = 0;
    virtual void deallocHistoryViewController() = 0;
    virtual void deleteCallLog(const std::shared_ptr<CallLogDataModel>& call) = 0;
    virtual void onSelectHistoryCell(const std::shared_ptr<CallLogDataModel>& call) = 0;
};

class ContactHistoryViewController : public FennickViewController,
                                     public platform::TableViewDataSource,
                                     public platform::TableViewDelegate,
                                     public ContactHistoryHeaderBarDelegate {
public:
    static constexpr const char* kCellIdentifier = "contact_history_info";
    static constexpr const char* kNoRecordText = "暂无通话记录";

    ContactHistoryViewController() : FennickViewController(PageView::Own) {}
    ~ContactHistoryViewController() override;
    std::string className() const override { return "ContactHistoryViewController"; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // Set by the owner before the view loads.
    std::shared_ptr<ContactHistoryViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ContactHistoryViewControllerDelegate> d) { delegate_ = std::move(d); }
    std::shared_ptr<ContactInfoModel> infoModel;
    std::vector<std::shared_ptr<ContactHistoryInfo>> callList;

    // Shows the no-record view or the table for callList; the header mode becomes 2 for
    // no calls, else 0 (the table's editing state stays).
    void refreshView();
    void refreshHeaderMode(int mode);
    void showEditingMode();
    void exitEditingMode();

    void headerLeftButtonAction(int mode) override;
    void headerRightButtonAction(int mode) override;

    bool implements(platform::TableOptional option) const override;
    int numberOfSections(platform::TableView&) override { return static_cast<int>(callList.size()); }
    int numberOfRowsInSection(platform::TableView&, int section) override;
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView&, platform::IndexPath) override;
    double heightForHeaderInSection(platform::TableView&, int) override { return 30; }
    std::shared_ptr<platform::View> viewForHeaderInSection(platform::TableView&, int section) override;
    bool canEditRowAtIndexPath(platform::TableView&, platform::IndexPath) override { return true; }
    void commitEditingStyle(platform::TableView&, platform::TableViewCellEditingStyle, platform::IndexPath) override;
    void didSelectRowAtIndexPath(platform::TableView&, platform::IndexPath) override;

    const std::shared_ptr<ContactHistoryHeaderBar>& headerBar() const { return headerBar_; }
    const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<platform::View>& noRecordView() const { return noRecordView_; }

private:
    std::shared_ptr<CallLogDataModel> callAt(platform::IndexPath ip) const;
    void relayoutCells();

    std::weak_ptr<ContactHistoryViewControllerDelegate> delegate_;
    std::shared_ptr<ContactHistoryHeaderBar> headerBar_;
    std::shared_ptr<platform::TableView> tableView_;
    std::shared_ptr<platform::View> noRecordView_;
};
