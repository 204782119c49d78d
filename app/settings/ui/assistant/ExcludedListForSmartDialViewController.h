#pragma once
// The page of numbers kept from IP dialling: each number under its contact's name (or its
// digits), a remove button that asks first, and "Add", which offers the contacts that still
// have a number not kept out and takes their free numbers, asking which when a contact has
// more than one. Main thread.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/contactlist/ui/SelectModel.h"
#include "app/settings/ui/SettingCellView.h"
#include "app/uikit/pages/CommonMultiSelectTableView.h"
#include "app/uikit/pages/FennickViewController.h"
#include "platform/ui/TableView.h"

class ContactCacheDataModel;
class ZVHeaderButton;

class ExcludedListForSmartDialViewController : public FennickViewController,
                                               public platform::TableViewDataSource,
                                               public platform::TableViewDelegate,
                                               public SettingCellDelegate,
                                               public SelectViewProtocalDelegate,
                                               public CommonMultiSelectProtocol {
public:
    static constexpr const char* kCellIdentifier = "ExcludeFromSmartDialCell";

    std::string className() const override { return "ExcludedListForSmartDialViewController"; }
    PageHeaderParts standardHeader() override;
    void viewDidLoad() override;

    void prepareData();
    void refreshTableView();
    void openSelectExcludedView();
    void addNewExcludedPeronList();
    void removeExcludedMember();

    // The remove button of a row: asks, then removes the row's number.
    void touchOperationButton(const std::string& key) override;
    // The contact picker's answer: the picked person ids.
    void selectViewFinish(const std::vector<int32_t>& personIDs) override;
    void selectViewCancel() override {}
    // The number chooser's answer: its sections with the ticks set.
    void checkFinish(const MultiSelectSections& sections) override;

    bool implements(platform::TableOptional option) const override;
    int numberOfRowsInSection(platform::TableView&, int) override { return static_cast<int>(phoneNumbers_.size()); }
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView&, platform::IndexPath) override;
    double heightForHeaderInSection(platform::TableView&, int) override { return headerHeight_; }
    std::shared_ptr<platform::View> viewForHeaderInSection(platform::TableView&, int) override;

    const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<ZVHeaderButton>& addButton() const { return addButton_; }
    const std::vector<std::string>& phoneNumbers() const { return phoneNumbers_; }
    const std::map<std::string, std::string>& numberNameDic() const { return numberNameDic_; }
    const std::vector<std::shared_ptr<ContactCacheDataModel>>& personsThatIsNotInExcludedList() const {
        return personsThatIsNotInExcludedList_;
    }
    const std::vector<std::string>& selectExcludedPersonList() const { return selectExcludedPersonList_; }
    const std::string& cellKeyToBeRemoved() const { return cellKeyToBeRemoved_; }

private:
    std::shared_ptr<platform::TableView> tableView_;
    std::shared_ptr<ZVHeaderButton> addButton_;
    std::map<std::string, std::string> numberNameDic_;
    std::vector<std::shared_ptr<ContactCacheDataModel>> personsThatIsNotInExcludedList_;
    std::vector<std::string> selectExcludedPersonList_;
    std::string headerText_;
    double headerHeight_ = 0;
    std::vector<std::string> phoneNumbers_;
    std::string cellKeyToBeRemoved_;
};
