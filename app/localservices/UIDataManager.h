#pragma once
// The shared data manager of the local-services home page. It keeps the local index (the
// work-space file) and the network index (the last index answer), merges them into the
// working index, appends the coupon pages that arrive while the user scrolls, and hands
// the result to the list when the page publishes it. Building and appending run on
// background queues under the manager's lock; publishing and reading the shown index run
// on the main thread. A published index is never changed: a coupon page goes into a copy
// that the next publication installs.
//
// It is also where the home page's collaborators meet (the page, its table, the search
// bar, the web view of the local-services page, the category extension list, the last
// coupon answer, the next coupon query id), and it holds the click guard every pressable
// view of the home page asks before it acts on a tap.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Mutex.h"
#include "platform/foundation/Value.h"

namespace platform {
struct IndexPath;
class WebView;
class TableView;
class ViewController;
class SearchBar;
}  // namespace platform
class NewCategoryItem;
class IndexData;
class SectionGroup;

class UIDataManager {
public:
    static UIDataManager& instance();

    // Index: any thread.
    void updateWithLocalData(std::shared_ptr<IndexData> data);
    void updateWithNetData(std::shared_ptr<IndexData> data);
    // A new working index from the two sources: their valid groups, sorted by position.
    void updateIndexData();
    // Appends a coupon page's valid groups to the working index; the first page that
    // brings a coupon after a rebuild marks its first valid coupon as first. Dropped while
    // there is no working index.
    void updateWithCouponData(const std::shared_ptr<IndexData>& page);
    // The working index holds a valid coupon group.
    bool hasCoupon() const;
    // Main thread: the working index becomes the shown one.
    void updateToUIData();
    // The index the list shows (main thread); null before the first publication.
    std::shared_ptr<const IndexData> indexData() const;
    std::shared_ptr<const IndexData> tempData() const;
    std::shared_ptr<const IndexData> localData() const;
    std::shared_ptr<const IndexData> netData() const;

    // The list's questions (main thread; the shown index only). A section is a group of
    // the shown index; its rows follow its type (the rows' heights and views are the
    // screens' side, in ui/UIDataManagerTable.h).
    int sectionCount() const;
    int rowCountWithSectionIndex(int section) const;
    // The group's type: cells of one type are reused for one another.
    std::string getIdentifierWithIndexPath(const platform::IndexPath& indexPath) const;
    // The shown index's group of a section; none outside the list.
    std::shared_ptr<SectionGroup> groupAt(int section) const;

    // Click guard (main thread): true means "drop this tap"; false means "act on it" and
    // closes the guard for half a second.
    bool checkDoubleClick();
    void setClicked();
    bool isButtonClicked() const;
    static constexpr double kClickGuardSeconds = 0.5;

    // Yes on every fourth call (the footer's text).
    bool isCrazyScroll();

    // The page's collaborators, held weakly: a page, table, bar or web view that is gone
    // reads as none.
    std::shared_ptr<platform::TableView> tableView() const;
    void setTableView(const std::shared_ptr<platform::TableView>& table);
    std::shared_ptr<platform::ViewController> viewController() const;
    void setViewController(const std::shared_ptr<platform::ViewController>& page);
    std::shared_ptr<platform::SearchBar> searchBar() const;
    void setSearchBar(const std::shared_ptr<platform::SearchBar>& bar);
    std::shared_ptr<platform::WebView> web_view() const;
    void setWeb_view(const std::shared_ptr<platform::WebView>& view);
    // A destroyed tab page: forgets the table and the page when that page (or a page that
    // is gone) registered them; another page's registration stays.
    void deallocUI(const platform::ViewController* page);

    std::optional<std::string> queryId() const;
    void setQueryId(std::optional<std::string> queryId);
    std::optional<platform::Value::Dictionary> couponDic() const;
    void setCouponDic(std::optional<platform::Value::Dictionary> coupons);

    std::vector<std::shared_ptr<NewCategoryItem>> categoryExtendData() const;
    void setCategoryExtendData(std::vector<std::shared_ptr<NewCategoryItem>> items);

    // Back to the state of a new manager (tests).
    void resetForTesting();

private:
    UIDataManager() = default;
    void rebuildLocked() REQUIRES(mutex_);
    bool hasCouponLocked() const REQUIRES(mutex_);

    mutable platform::Mutex mutex_;
    std::shared_ptr<IndexData> localData_ GUARDED_BY(mutex_);
    std::shared_ptr<IndexData> netData_ GUARDED_BY(mutex_);
    std::shared_ptr<IndexData> tempData_ GUARDED_BY(mutex_);
    std::shared_ptr<const IndexData> indexData_ GUARDED_BY(mutex_);
    std::optional<std::string> queryId_ GUARDED_BY(mutex_);
    std::optional<platform::Value::Dictionary> couponDic_ GUARDED_BY(mutex_);
    std::vector<std::shared_ptr<NewCategoryItem>> categoryExtendData_ GUARDED_BY(mutex_);
    std::weak_ptr<platform::TableView> tableView_ GUARDED_BY(mutex_);
    std::weak_ptr<platform::ViewController> viewController_ GUARDED_BY(mutex_);
    std::weak_ptr<platform::SearchBar> searchBar_ GUARDED_BY(mutex_);
    // Main thread only.
    double clickedUntil_ = 0;
    int32_t crazyCount_ = 0;
};
