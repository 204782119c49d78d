#pragma once
// The page on which the editor's user chooses the contact number a new gesture calls: one
// row per number that can carry a gesture, under "Frequent contacts" (at most five) and
// "All contacts", and a search whose results cover the list. A choice posts
// N_GESTURE_PERSON_SELECTED with the gesture name and goes back; a number with a pause or
// wait mark is refused. Main thread.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/contactlist/ui/SelectModel.h"
#include "app/uikit/pages/FennickViewController.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/TableView.h"

class ContactCacheDataModel;
class ContactSearchModel;
class SearchResultModel;
class SelectSearchResultView;
class ZVUISearchBar;

class GesturePersonPickerViewController : public FennickViewController,
                                          public platform::TableViewDataSource,
                                          public platform::TableViewDelegate,
                                          public platform::SearchBarDelegate,
                                          public SelectViewProtocalDelegate {
public:
    using Rows = std::vector<std::shared_ptr<ContactCacheDataModel>>;
    static constexpr double kRowHeight = 56;
    static constexpr double kHeaderHeight = 23;
    static constexpr size_t kMaxFrequent = 5;
    static constexpr size_t kMaxKeyword = 100;

    GesturePersonPickerViewController();
    ~GesturePersonPickerViewController() override;
    std::string className() const override { return "GesturePersonPickerViewController"; }
    static std::shared_ptr<GesturePersonPickerViewController> initWithPopToRoot(bool popToRoot);

    // Whether the number carries no pause or wait mark (; , ； ，).
    static bool isForGesture(const std::string& number);

    void loadView() override;
    void viewDidLoad() override;

    // Table.
    bool implements(platform::TableOptional m) const override;
    int numberOfSections(platform::TableView&) override;
    int numberOfRowsInSection(platform::TableView&, int section) override;
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView&, platform::IndexPath) override;
    double heightForRowAtIndexPath(platform::TableView&, platform::IndexPath) override { return kRowHeight; }
    double heightForHeaderInSection(platform::TableView&, int) override { return kHeaderHeight; }
    std::shared_ptr<platform::View> viewForHeaderInSection(platform::TableView&, int section) override;
    void didSelectRowAtIndexPath(platform::TableView&, platform::IndexPath) override;
    void scrollViewDidScroll(platform::ScrollView&) override { cancelInput(); }

    // Rows and search results.
    void selectItemWithObject(const SelectModel& model, SelectCellView& row) override;
    bool isSelectedPersonWithObject(int32_t personID, SelectCellView& row) override;
    void cancelInput() override;

    // Search bar.
    void searchBarTextDidChange(platform::SearchBar&, const std::string& text) override;
    void searchBarCancelButtonClicked(platform::SearchBar&) override;
    void searchBarSearchButtonClicked(platform::SearchBar&) override;
    bool searchBarShouldBeginEditing(platform::SearchBar&) override;
    void searchBarTextDidEndEditing(platform::SearchBar&) override;
    void searchDidFinish(const std::shared_ptr<SearchResultModel>& result);

    void okFinish();
    // Shows the rows as "All contacts".
    void reloadTable(Rows rows);
    // The same, later on the main thread.
    void sort(Rows rows);

    const Rows& personList() const { return personList_; }
    const Rows& oftenContactsList() const { return oftenContactsList_; }
    const std::shared_ptr<platform::TableView>& m_contentView() const { return table_; }
    const std::shared_ptr<SelectSearchResultView>& searchResultView() const { return results_; }
    const std::shared_ptr<ZVUISearchBar>& m_searchbar() const { return searchBar_; }
    const SelectModel& selectedItem() const { return selectItem_; }

private:
    const Rows& rowsOfSection(int section) const;
    void buildLists();

    bool popToRoot_ = false;
    int actionKey_ = 0;
    SelectModel selectItem_;
    Rows personList_, oftenContactsList_;
    std::shared_ptr<platform::TableView> table_;
    std::shared_ptr<SelectSearchResultView> results_;
    std::shared_ptr<ZVUISearchBar> searchBar_;
    std::shared_ptr<ContactSearchModel> searchEngine_;
};
