#pragma once
// The multi-select contact picker's view: header with back, "Done" or the select-all
// toggle, the title, a search bar (view types 0 and 1), the alphabetical list with section
// headers and index bar, the search results, and the bottom confirm button (types 1 and 2).
// It keeps one check record per displayed person; only persons filed in a section can be
// ticked, counted and handed back. Main thread.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/contactlist/ui/SectionIndexView.h"
#include "app/contactlist/ui/SelectModel.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"

class ClearView;
class ContactCacheDataModel;
class ContactSearchModel;
class HeaderBar;
class SearchResultModel;
class SelectSearchResultView;
class ZVHeaderButton;
class ZVUIButton;
class ZVUISearchBar;
namespace platform {
class Label;
}

class SelectView : public platform::View,
                   public platform::TableViewDataSource,
                   public platform::TableViewDelegate,
                   public platform::SearchBarDelegate,
                   public SectionIndexDelegate,
                   public SelectViewProtocalDelegate {
public:
    using Contacts = std::vector<std::shared_ptr<ContactCacheDataModel>>;
    static constexpr double kRowHeight = 56;
    static constexpr double kSectionHeaderHeight = 23;
    static constexpr size_t kMaxSearchLength = 100;
    static constexpr const char* kCellIdentifier = "SelectView";

    explicit SelectView(const platform::Rect& frame);
    ~SelectView() override;
    std::string className() const override { return "SelectView"; }

    // The whole picker view; any view type but 1 or 2 counts as 0. The sections are built
    // on a later turn of the main run loop.
    static std::shared_ptr<SelectView> initWithPersonArrayAndViewTypeAndCommandName(
        Contacts persons, int viewType, const std::optional<std::string>& commandName);

    std::shared_ptr<SelectViewProtocalDelegate> select_view_delegate() const { return pageDelegate_.lock(); }
    void setSelect_view_delegate(std::weak_ptr<SelectViewProtocalDelegate> d) { pageDelegate_ = std::move(d); }
    int32_t groupId() const { return groupId_; }
    void setGroupId(int32_t id) { groupId_ = id; }

    // Button actions.
    void selectCancel();
    void selectFinish();
    void selectAll();
    bool allSelected() const;
    void checkAllButtonTitle();

    // Towards rows and the search results.
    void selectItem(const SelectModel& model) override;
    bool isSelectedPerson(int32_t personID) override;
    void cancelInput() override;
    void willSelectView() override;

    // The sections.
    void buildContactsAndKeys();
    void onNotiPersonModelReloaded();
    void onNotiPersonModelReloadedOnMainThread();

    // The list.
    bool implements(platform::TableOptional m) const override;
    int numberOfSections(platform::TableView&) override;
    int numberOfRowsInSection(platform::TableView&, int section) override;
    std::optional<std::string> titleForHeaderInSection(platform::TableView&, int section) override;
    std::shared_ptr<platform::View> viewForHeaderInSection(platform::TableView&, int section) override;
    double heightForHeaderInSection(platform::TableView&, int) override { return kSectionHeaderHeight; }
    double heightForRowAtIndexPath(platform::TableView&, platform::IndexPath) override { return kRowHeight; }
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView&, platform::IndexPath) override;
    std::optional<platform::IndexPath> willSelectRowAtIndexPath(platform::TableView&, platform::IndexPath ip) override;
    void didSelectRowAtIndexPath(platform::TableView&, platform::IndexPath ip) override;
    void scrollViewWillBeginDragging(platform::ScrollView&) override;

    // The index bar.
    void beginNavigateSection(const std::string& key) override;
    void addClearView() override;
    void move(const std::string&) override {}
    void endNavigateSection() override;

    // The search.
    bool searchBarShouldBeginEditing(platform::SearchBar&) override;
    void searchBarTextDidEndEditing(platform::SearchBar&) override;
    void searchBarTextDidChange(platform::SearchBar&, const std::string& text) override;
    void searchBarSearchButtonClicked(platform::SearchBar&) override;
    void searchBarCancelButtonClicked(platform::SearchBar&) override;
    void searchBarBookmarkButtonClicked(platform::SearchBar&);
    void searchDidFinish(const std::shared_ptr<SearchResultModel>& result);

    int select_count() const { return selectCount_; }
    int viewType() const { return viewType_; }
    const std::string& commandName() const { return commandName_; }
    const Contacts& person_list() const { return persons_; }
    const std::vector<std::string>& keys_arr() const { return keys_; }
    const std::map<std::string, Contacts>& contact_dic() const { return sections_; }
    const std::map<std::string, int>& section_map() const { return sectionMap_; }
    // Null for a person without a check record.
    std::shared_ptr<SelectModel> checkRecord(int32_t personID) const;
    size_t checkRecordCount() const { return checks_.size(); }
    // The ticked ids in the offered list's order.
    std::vector<int32_t> checkedPersonIDs() const;
    bool isShowingSearchResults() const;
    // The search kind: 4 for the "Send SMS" picker, else 3.
    int32_t searchType() const;

    const std::shared_ptr<HeaderBar>& headerBar() const { return header_; }
    const std::shared_ptr<ZVHeaderButton>& backButton() const { return back_; }
    const std::shared_ptr<ZVHeaderButton>& doneButton() const { return done_; }
    const std::shared_ptr<ZVHeaderButton>& selectAllButton() const { return selectAll_; }
    const std::shared_ptr<platform::Label>& middle_digit() const { return title_; }
    const std::shared_ptr<ZVUISearchBar>& search_bar() const { return searchBar_; }
    const std::shared_ptr<platform::TableView>& content_view() const { return list_; }
    const std::shared_ptr<SelectSearchResultView>& search_result_view() const { return results_; }
    const std::shared_ptr<SectionIndexView>& section_index_view() const { return index_; }
    const std::shared_ptr<ClearView>& clear_view() const { return bubble_; }
    const std::shared_ptr<ZVUIButton>& operationButton() const { return confirm_; }
    const std::shared_ptr<ContactSearchModel>& search_engine() const { return engine_; }

private:
    void build();
    void resetSearchDisplay();
    void updateCountTexts();
    std::shared_ptr<SelectView> self();
    // Persons of the current result that have a check record, each once.
    std::vector<std::shared_ptr<SelectModel>> resultRecords() const;

    int selectCount_ = 0;
    Contacts persons_;
    std::vector<std::string> keys_;
    std::map<std::string, Contacts> sections_;
    std::unordered_map<int32_t, std::shared_ptr<SelectModel>> checks_;
    std::map<std::string, int> sectionMap_;
    int viewType_ = 0;
    std::string commandName_;
    std::weak_ptr<SelectViewProtocalDelegate> pageDelegate_;
    int32_t groupId_ = 0;

    std::shared_ptr<HeaderBar> header_;
    std::shared_ptr<ZVHeaderButton> back_, done_, selectAll_;
    std::shared_ptr<platform::Label> title_;
    std::shared_ptr<ZVUISearchBar> searchBar_;
    std::shared_ptr<platform::TableView> list_;
    std::shared_ptr<SelectSearchResultView> results_;
    std::shared_ptr<SectionIndexView> index_;
    std::shared_ptr<ClearView> bubble_;
    std::shared_ptr<ZVUIButton> confirm_;
    std::shared_ptr<ContactSearchModel> engine_;
    std::optional<platform::NotificationCenter::Token> searchObserver_;
};
