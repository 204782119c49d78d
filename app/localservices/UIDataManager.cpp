/*
 * Holds the home page's index in stages: the local and network sources, the working index merged
 * from them, and the shown index that the list reads. A change of either source rebuilds the
 * working index from scratch, and coupon pages are then appended to it. updateToUIData publishes
 * by making the shown pointer equal to the working one, and that equality later tells
 * updateWithCouponData to copy before it writes. One mutex guards the indexes, the coupon state
 * and the weak references to the page's views; the click guard and the scroll counter rely on the
 * main thread instead.
 */
#include "app/localservices/UIDataManager.h"

#include <algorithm>

#include "app/localservices/IndexData.h"
#include "app/localservices/IndexItems.h"
#include "app/web/WebPagesState.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/SequenceChecker.h"
#include "platform/ui/TableView.h"

UIDataManager& UIDataManager::instance() {
    // Created on first use and not destroyed, so queued jobs can still reach it while the process
    // shuts down.
    static auto* manager = new UIDataManager();
    return *manager;
}

void UIDataManager::updateWithLocalData(std::shared_ptr<IndexData> data) {
    platform::MutexLock lock(mutex_);
    localData_ = std::move(data);
    // Storing and rebuilding happen under one lock, so no reader sees the new source beside a
    // working index built from the old one.
    rebuildLocked();
}

void UIDataManager::updateWithNetData(std::shared_ptr<IndexData> data) {
    platform::MutexLock lock(mutex_);
    netData_ = std::move(data);
    rebuildLocked();
}

void UIDataManager::updateIndexData() {
    platform::MutexLock lock(mutex_);
    rebuildLocked();
}

// Builds a fresh object and leaves the shown index alone. Coupon pages appended earlier are not
// among the sources, so they are gone from the working index after a rebuild. A source not loaded
// yet is passed as null.
void UIDataManager::rebuildLocked() {
    auto merged = std::make_shared<IndexData>();
    merged->mergeWithOther(localData_.get());
    merged->mergeWithOther(netData_.get());
    // Sorting comes after both merges, so groups of the two sources are ordered together and not
    // one source after the other.
    merged->sortWithIndex();
    tempData_ = std::move(merged);
}

bool UIDataManager::hasCoupon() const {
    platform::MutexLock lock(mutex_);
    return hasCouponLocked();
}

// The caller must hold mutex_; updateWithCouponData uses this form because it already does.
bool UIDataManager::hasCouponLocked() const {
    if (!tempData_) return false;
    const auto& groups = tempData_->groupArray;
    return std::any_of(groups.begin(), groups.end(),
                       [](const auto& g) { return g->sectionType == "coupon" && g->isValid(); });
}

void UIDataManager::updateWithCouponData(const std::shared_ptr<IndexData>& page) {
    if (!page || page->groupArray.empty()) return;
    platform::MutexLock lock(mutex_);
    if (!tempData_) return;
    // Asked before the merge, since afterwards the page's own coupons would count as present. With
    // a valid coupon already in the working index, no further one is marked as first.
    if (!hasCouponLocked()) {
        for (const auto& group : page->groupArray) {
            if (!group->isValid()) continue;
            if (auto coupon = std::dynamic_pointer_cast<SectionCoupon>(group->sectionArray.front()))
                coupon->isFirst = true;
            // The search ends at the first valid group, whether or not its first section turned
            // out to be a coupon.
            break;
        }
    }
    // The shown index is read on the main thread: a published index gets a copy.
    if (tempData_ == indexData_) tempData_ = std::make_shared<IndexData>(*tempData_);
    // For example, a page arriving after a publication goes into a new copy; a second page
    // arriving before the next publication finds the pointers already different and joins that
    // same copy, and one publication then shows both.
    tempData_->mergeWithOther(page.get());
}

void UIDataManager::updateToUIData() {
    platform::checkOnMainThread("UIDataManager::updateToUIData");
    platform::MutexLock lock(mutex_);
    if (tempData_ != indexData_) indexData_ = tempData_;
}

std::shared_ptr<const IndexData> UIDataManager::indexData() const {
    // The lock covers the pointer copy alone. The returned pointer keeps that index alive even if
    // another one is published while the caller reads it.
    platform::MutexLock lock(mutex_);
    return indexData_;
}

std::shared_ptr<const IndexData> UIDataManager::tempData() const {
    platform::MutexLock lock(mutex_);
    return tempData_;
}

std::shared_ptr<const IndexData> UIDataManager::localData() const {
    platform::MutexLock lock(mutex_);
    return localData_;
}

std::shared_ptr<const IndexData> UIDataManager::netData() const {
    platform::MutexLock lock(mutex_);
    return netData_;
}

namespace {

// Rows by section type: one for a single-row type, four recommendations or three
// category tiles a row.
int rowsOf(const SectionGroup& group) {
    const std::string& type = group.sectionType;
    if (type == "search" || type == "banner" || type == "announcement" || type == "favourite" || type == "coupon" ||
        type == "separator")
        return group.sectionArray.empty() ? 0 : 1;
    if (type == "recommend") {
        auto r = group.currentAs<SectionRecommend>();
        // Rounds up to whole rows of four: 8 recommendations give 2 rows, 9 give 3, and none give
        // 0.
        return r ? static_cast<int>((r->recommends.size() + 3) / 4) : 0;
    }
    if (type == "category") {
        auto c = group.currentAs<SectionNewCategory>();
        // Rounds up to whole rows of three: 6 categories give 2 rows and 7 give 3.
        return c ? static_cast<int>((c->categories.size() + 2) / 3) : 0;
    }
    if (type == "footer") return group.currentAs<SectionFooter>() ? 1 : 0;
    return 0;
}

}  // namespace

// Takes one snapshot of the shown index, so the bounds check and the lookup use the same list.
std::shared_ptr<SectionGroup> UIDataManager::groupAt(int section) const {
    auto index = indexData();
    if (!index || section < 0 || static_cast<size_t>(section) >= index->groupArray.size()) return nullptr;
    return index->groupArray[section];
}

int UIDataManager::sectionCount() const {
    auto index = indexData();
    return index ? static_cast<int>(index->groupArray.size()) : 0;
}

int UIDataManager::rowCountWithSectionIndex(int section) const {
    auto group = groupAt(section);
    return group ? rowsOf(*group) : 0;
}

std::string UIDataManager::getIdentifierWithIndexPath(const platform::IndexPath& indexPath) const {
    auto group = groupAt(indexPath.section);
    return group ? group->sectionType : std::string();
}

bool UIDataManager::checkDoubleClick() {
    // A dropped tap does not extend the guard. After a tap at 10.0 seconds the guard ends at 10.5:
    // a tap at 10.3 is dropped, and one at 10.5 acts and closes it again.
    if (isButtonClicked()) return true;
    setClicked();
    return false;
}

void UIDataManager::setClicked() {
    platform::checkOnMainThread("UIDataManager::setClicked");
    // The monotonic clock keeps a change of the device's time from stretching or cutting the
    // guard.
    clickedUntil_ = platform::Clock::monotonic() + kClickGuardSeconds;
}

bool UIDataManager::isButtonClicked() const {
    platform::checkOnMainThread("UIDataManager::isButtonClicked");
    return platform::Clock::monotonic() < clickedUntil_;
}

bool UIDataManager::isCrazyScroll() {
    platform::checkOnMainThread("UIDataManager::isCrazyScroll");
    // The counter runs 1, 2, 3, 0, and the return to 0 gives the yes.
    crazyCount_ = (crazyCount_ + 1) % 4;
    return crazyCount_ == 0;
}

std::shared_ptr<platform::TableView> UIDataManager::tableView() const {
    platform::MutexLock lock(mutex_);
    return tableView_.lock();
}

void UIDataManager::setTableView(const std::shared_ptr<platform::TableView>& table) {
    platform::MutexLock lock(mutex_);
    tableView_ = table;
}

std::shared_ptr<platform::ViewController> UIDataManager::viewController() const {
    platform::MutexLock lock(mutex_);
    return viewController_.lock();
}

void UIDataManager::setViewController(const std::shared_ptr<platform::ViewController>& page) {
    platform::MutexLock lock(mutex_);
    viewController_ = page;
}

std::shared_ptr<platform::SearchBar> UIDataManager::searchBar() const {
    platform::MutexLock lock(mutex_);
    return searchBar_.lock();
}

void UIDataManager::setSearchBar(const std::shared_ptr<platform::SearchBar>& bar) {
    platform::MutexLock lock(mutex_);
    searchBar_ = bar;
}

// This reference lives in WebPagesState, so neither mutex_ nor resetForTesting covers it.
std::shared_ptr<platform::WebView> UIDataManager::web_view() const { return WebPagesState::lastWebView(); }

void UIDataManager::setWeb_view(const std::shared_ptr<platform::WebView>& view) { WebPagesState::setLastWebView(view); }

void UIDataManager::deallocUI(const platform::ViewController* page) {
    platform::MutexLock lock(mutex_);
    if (tableView_.expired()) return;
    // A page that calls this from its own destructor has already expired as a weak reference, so
    // lock() gives null and the references are cleared. A different page that is still alive stops
    // the method here.
    auto held = viewController_.lock();
    if (held && held.get() != page) return;
    tableView_.reset();
    viewController_.reset();
}

std::optional<std::string> UIDataManager::queryId() const {
    platform::MutexLock lock(mutex_);
    return queryId_;
}

void UIDataManager::setQueryId(std::optional<std::string> queryId) {
    platform::MutexLock lock(mutex_);
    queryId_ = std::move(queryId);
}

std::optional<platform::Value::Dictionary> UIDataManager::couponDic() const {
    // Returns a copy, so the caller can parse the answer without holding the lock while a new one
    // is stored.
    platform::MutexLock lock(mutex_);
    return couponDic_;
}

void UIDataManager::setCouponDic(std::optional<platform::Value::Dictionary> coupons) {
    platform::MutexLock lock(mutex_);
    couponDic_ = std::move(coupons);
}

std::vector<std::shared_ptr<NewCategoryItem>> UIDataManager::categoryExtendData() const {
    platform::MutexLock lock(mutex_);
    return categoryExtendData_;
}

void UIDataManager::setCategoryExtendData(std::vector<std::shared_ptr<NewCategoryItem>> items) {
    platform::MutexLock lock(mutex_);
    categoryExtendData_ = std::move(items);
}

void UIDataManager::resetForTesting() {
    {
        platform::MutexLock lock(mutex_);
        localData_.reset();
        netData_.reset();
        tempData_.reset();
        indexData_.reset();
        queryId_.reset();
        couponDic_.reset();
        categoryExtendData_.clear();
        tableView_.reset();
        viewController_.reset();
        searchBar_.reset();
    }
    // These two fields belong to the main thread and not to mutex_, hence their place outside the
    // locked block.
    clickedUntil_ = 0;
    crazyCount_ = 0;
}
