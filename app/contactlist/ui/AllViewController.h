#pragma once
// The body of the contacts tab: every contact in letter sections under a strip of
// favourite faces and the special entries, a side index bar with a large letter overlay,
// the long-press operation mode on contact rows, a search whose results cover the list
// while the user types, and the display of one filter of the drawer (lettered, or the
// plain filtered list, with its title and count). Main thread; a refresh asked on any
// thread is handed to the main thread without waiting, and the sections are rebuilt off
// it (one rebuild at a time; requests that arrive meanwhile run one more afterwards, so
// the last change is always shown).
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/contactlist/ui/ContactItemCell.h"
#include "app/contactlist/ui/ContactSpecialCell.h"
#include "app/contactlist/ui/DataContainersProtocol.h"
#include "app/contactlist/ui/SearchResultViewController.h"
#include "app/contactlist/ui/SectionIndexView.h"
#include "app/contactlist/StringNumberPair.h"
#include "app/contacts/ContactModelNew.h"
#include "app/dialer/ui/operation/LongGestureStatusChangeDelegate.h"
#include "app/uikit/pages/FennickViewController.h"
#include "app/voip/ZuviMembersManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/TableView.h"

class ClearView;
class ContactSearchModel;
class FavoriteDataModel;
class FavoriteNopersonHintView;
class FilterContactResultListView;
class LongGestureController;
class ZVUISearchBar;
namespace platform {
class Image;
class Label;
}  // namespace platform

inline constexpr const char* N_CONTACT_BACK_TO_ALL = "N_CONTACT_BACK_TO_ALL";
inline constexpr const char* N_ONCLICK_FILTER_BEGINS = "N_ONCLICK_FILTER_BEGINS";

// What a filter node asks of the list: letter sections with the index bar or the plain
// filtered list, and whether rows show notes. The ids and the text are the node's.
class DisplayRequirementsForFilter {
public:
    bool needAZScrollist = true;
    bool needDisplayNote = false;
    std::vector<int32_t> datas;
    std::string filterDescription;
};

// The object that slides the filter drawer back (the contacts tab page).
class RestoreViewLocation {
public:
    virtual ~RestoreViewLocation() = default;
    virtual void restoreViewLocation() = 0;
};

class AllViewController : public FennickViewController,
                          public platform::TableViewDataSource,
                          public platform::TableViewDelegate,
                          public platform::SearchBarDelegate,
                          public SectionIndexDelegate,
                          public LongGestureStatusChangeDelegate,
                          public ContactItemCellProtocol,
                          public ContactSpecialCellDelegate,
                          public SearchResultViewDelegate,
                          public ZuvisChangeDelegate,
                          public DataContainersProtocol {
public:
    static constexpr double kRowHeight = 56;
    static constexpr double kHeaderHeight = 23;
    static constexpr double kSearchBarHeight = 45;
    static constexpr double kIndexWidth = 24;
    static constexpr size_t kMaxSearchLength = 100;
    static constexpr int kLongGestureType = 2;
    static constexpr int32_t kUngroupedGroupId = 0xffff;
    static constexpr int32_t kAddMembersCommand = 3;

    AllViewController();
    ~AllViewController() override;
    std::string className() const override { return "AllViewController"; }

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // Screen bands of the favourites strip: margin, face size, columns.
    struct FavBand {
        double margin;
        double size;
        int columns;
    };
    static FavBand favBand();
    static double heightForFav(size_t count);

    // Steps of the refresh on the calling thread (no rebuild), then the results page.
    void refreshView();
    // The full refresh: rebuild off the main thread, then the list. Any thread.
    void onContactDataChanged();
    void refresh();
    void tabelViewReload();
    void buildSectionIndexView();
    void clearSectionIndexView();
    void updateSearchBarPlaceholder();
    std::string trimmedSearchText() const;
    void cancelSearch();
    void searchDidFinish(const std::shared_ptr<SearchResultModel>& result);
    void showContactDetail(int32_t personId);
    void favPersonPressed(int32_t personId);
    void showOperView(const std::string& rowTitle);
    void tapGestureHandler();
    void changeCellIdentifier();
    bool ifSpecialKey(int section) const;
    // The section drawn as the favourites strip, if any.
    std::optional<int> favSection() const;

    // Table source and delegate (the long-press controller stands between).
    bool implements(platform::TableOptional m) const override;
    int numberOfSections(platform::TableView&) override;
    int numberOfRowsInSection(platform::TableView&, int section) override;
    double heightForRowAtIndexPath(platform::TableView&, platform::IndexPath ip) override;
    double heightForHeaderInSection(platform::TableView&, int section) override;
    std::shared_ptr<platform::View> viewForHeaderInSection(platform::TableView&, int section) override;
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView&,
                                                                   platform::IndexPath ip) override;
    void didSelectRowAtIndexPath(platform::TableView&, platform::IndexPath ip) override;
    void scrollViewWillBeginDragging(platform::ScrollView&) override;
    void scrollViewDidScroll(platform::ScrollView&) override;
    void didTouchBackground(platform::TableView&, platform::Point) override { tapGestureHandler(); }

    // Search bar.
    bool searchBarShouldBeginEditing(platform::SearchBar&) override;
    void searchBarTextDidEndEditing(platform::SearchBar&) override;
    void searchBarTextDidChange(platform::SearchBar&, const std::string& text) override;
    void searchBarSearchButtonClicked(platform::SearchBar&) override;
    void searchBarCancelButtonClicked(platform::SearchBar&) override;

    // Index bar.
    void addClearView() override;
    void beginNavigateSection(const std::string& key) override;
    void move(const std::string& key) override;
    void endNavigateSection() override;

    void enterLongGestureMode() override;
    void exitLongGestureMode() override;
    void clickCell(ContactItemCell& cell) override;
    void onButtonPressed(int32_t type) override;
    void resignKeyboard() override;
    void research() override;
    void onZuviChanges() override;

    // Filter display.
    void refreshTableWithSelectedNode(const std::shared_ptr<LeafNodeWithContactIds>& node) override;
    void refreshTableWithSelectedNodeWithoutRestore(const std::shared_ptr<LeafNodeWithContactIds>& node) override;
    void noFilter() override { backToAllViewController(); }
    void restoreViewLocationWithNoChange() override { restoreViewLocation(); }
    void restoreViewLocation() override;
    bool implementsWithoutRestore() const override { return true; }
    bool implementsNoFilter() const override { return true; }
    bool implementsRestore() const override { return true; }
    static std::optional<DisplayRequirementsForFilter> changeNodeToDisplayRequirements(
        const std::shared_ptr<LeafNodeWithContactIds>& node);
    void prepareTheHeaderBarDisplayForFilterWithDisplayRequireMents(const DisplayRequirementsForFilter& r);
    void arrangeAllViewControllerToDisplayFilterContent();
    void addNewIndexSectionViewWithFrame(const platform::Rect& frame);
    void backToAllViewController();
    void onClickAddMembersButton();
    bool haveContacts() const;
    bool havePhoneNumbers() const;

    // Accessors.
    const std::shared_ptr<ZVUISearchBar>& m_searchbar() const { return searchBar_; }
    const std::shared_ptr<platform::TableView>& all_content_view() const { return table_; }
    const std::shared_ptr<SearchResultViewController>& search_result_controller() const { return searchResult_; }
    const std::shared_ptr<LongGestureController>& longGestureController() const { return longGestureController_; }
    const std::shared_ptr<FilterContactResultListView>& contactsDisplayViewWithNoAZScrollist() const {
        return filterList_;
    }
    const std::shared_ptr<SectionIndexView>& section_index_view() const { return indexView_; }
    const std::shared_ptr<ClearView>& clear_view() const { return clearView_; }
    const std::shared_ptr<FavoriteNopersonHintView>& hintViewGroup() const { return hintGroup_; }
    const std::shared_ptr<FavoriteNopersonHintView>& hintViewUngroup() const { return hintUngroup_; }
    const std::shared_ptr<platform::Label>& filterDescriptionLabel() const { return filterLabel_; }
    const StringNumberPair& filterDisplayTitle() const { return filterTitle_; }
    const std::map<std::string, int>& section_map() const { return sectionMap_; }
    const ContactModelNew::Sections& allContacts() const;
    const ContactModelNew::Keys& allContactKeys() const;
    const std::vector<std::string>& sectionKeysFromFilter() const { return filterKeys_; }
    const ContactModelNew::Sections& contactsFromFilter() const { return filterContacts_; }
    const std::vector<std::shared_ptr<FavoriteDataModel>>& favArray() const { return favArray_; }
    const std::shared_ptr<LeafNodeWithContactIds>& leafNodeFromFilter() const { return leafNode_; }
    bool loadDataFromFilter() const { return loadDataFromFilter_; }
    int displayType() const { return displayType_; }
    const std::string& CellIdentifier() const { return cellIdentifier_; }
    const std::shared_ptr<BaseContactCell>& longModeCell() const { return longModeCell_; }
    std::shared_ptr<platform::ViewController> parentViewController1() const { return parent1_.lock(); }
    void setParentViewController1(std::weak_ptr<platform::ViewController> p) { parent1_ = std::move(p); }
    void setRestoreViewLocationDelegate(std::weak_ptr<RestoreViewLocation> d) { restoreDelegate_ = std::move(d); }
    // The parent page's title label, hidden while a filter title stands in its place.
    void setParentTitleBar(std::weak_ptr<platform::View> bar) { parentTitleBar_ = std::move(bar); }

private:
    std::shared_ptr<AllViewController> self();
    bool inLongMode() const;
    void leaveLongMode();
    void resignSearchBar();
    const ContactModelNew::Keys& shownKeys() const;
    const ContactModelNew::Section* shownSection(int section) const;
    std::shared_ptr<ContactCacheDataModel> contactAt(platform::IndexPath ip) const;
    std::shared_ptr<platform::TableViewCell> favouritesCell();
    void startRebuild();
    void finishRebuild();
    void observe(const char* name, void (AllViewController::*handler)());
    void observeOnMain(const char* name,
                       std::function<void(AllViewController&, const platform::Notification&)> handler);
    void setTitleBarHidden(bool hidden);
    void updateHints();

    std::shared_ptr<ZVUISearchBar> searchBar_;
    std::shared_ptr<platform::TableView> table_;
    std::shared_ptr<SectionIndexView> indexView_;
    std::shared_ptr<ClearView> clearView_;
    std::shared_ptr<ContactSearchModel> searchEngine_;
    std::shared_ptr<SearchResultViewController> searchResult_;
    std::shared_ptr<FilterContactResultListView> filterList_;
    std::shared_ptr<FavoriteNopersonHintView> hintGroup_, hintUngroup_;
    std::shared_ptr<platform::Label> filterLabel_;
    std::shared_ptr<LongGestureController> longGestureController_;
    std::shared_ptr<BaseContactCell> longModeCell_;

    std::map<std::string, int> sectionMap_;
    std::string cellIdentifier_;
    // The model's sections as published at the last reload (immutable: each rebuild
    // publishes new containers), so taking them copies nothing.
    std::shared_ptr<const ContactModelNew::Index> index_;
    // The generic faces of the strip by colour, drawn once per skin.
    std::map<int, std::shared_ptr<platform::Image>> genericFaces_;
    std::vector<std::shared_ptr<FavoriteDataModel>> favArray_;
    bool loadDataFromFilter_ = false;
    std::vector<std::string> filterKeys_;
    ContactModelNew::Sections filterContacts_;
    std::shared_ptr<LeafNodeWithContactIds> leafNode_;
    int displayType_ = 0;
    StringNumberPair filterTitle_;

    std::weak_ptr<platform::ViewController> parent1_;
    std::weak_ptr<RestoreViewLocation> restoreDelegate_;
    std::weak_ptr<platform::View> parentTitleBar_;

    bool rebuilding_ = false;
    bool rebuildAgain_ = false;
    std::vector<platform::NotificationCenter::Token> observers_;
};
