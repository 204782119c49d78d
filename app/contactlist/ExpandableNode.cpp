/*
 * Loads, flattens and searches a tree of nodes whose children are rebuilt on each load. A refresh
 * clears the flags and children and goes through loadDataWithSyncMode, which announces the start,
 * to loadData, which fills the node and queues the end notice. Change notifications lead to the
 * same refresh, and an atomic flag folds repeats together until the end notice clears it. The
 * mutex has to be recursive, because a refresh holds it while the load and addChild take it again.
 */
#include "app/contactlist/ExpandableNode.h"

#include "app/contacts/ContactCacheChangeCommand.h"
#include "app/contacts/SyncContactWhenAppEnterForground.h"
#include "platform/dispatch/Queue.h"
#include "platform/foundation/NotificationCenter.h"

ExpandableNode::ExpandableNode(std::optional<std::string> data) : data_(std::move(data)) {}

ExpandableNode::~ExpandableNode() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

void ExpandableNode::addChild(const Ptr& child) {
    if (!child) return;
    platform::RecursiveMutexLock lock(lock_);
    // The depth is copied now and not passed further down, so a parent should have its own depth
    // before children are added to it.
    child->setDepth(depth_ + 1);
    children_.push_back(child);
}

std::vector<ExpandableNode::Ptr> ExpandableNode::children() const {
    platform::RecursiveMutexLock lock(lock_);
    return children_;
}

bool ExpandableNode::visible() const { return !hidden_ && !(canHaveChildren_ && !data_); }

// A closed node counts at most itself, while an open one adds its children even when it has no row
// of its own. An open node without data over three leaves therefore counts 3.
int32_t ExpandableNode::totalVisibleItemCount() const {
    const bool shown = visible();
    if (!canHaveChildren_ && shown) return 1;
    int32_t count = shown ? 1 : 0;
    if (isExpanded_)
        for (const auto& child : children()) count += child->totalVisibleItemCount();
    return count;
}

ExpandableNode::Ptr ExpandableNode::visibleItemAtIndex(int32_t index) const {
    if (index < 0 || index >= totalVisibleItemCount()) return nullptr;  // index out of range
    if (visible()) {
        if (index == 0) return std::const_pointer_cast<ExpandableNode>(shared_from_this());
        // This node's own row is taken off, so index now counts from the first child's row.
        --index;
    }
    for (const auto& child : children()) {
        const int32_t count = child->totalVisibleItemCount();
        if (index < count) return child->visibleItemAtIndex(index);
        // Skips the child's whole subtree: with children of 2 and 3 rows, index 3 becomes 1, the
        // second row of the second child.
        index -= count;
    }
    return nullptr;  // the tree changed under the walk
}

void ExpandableNode::loadDataWithSyncMode(bool sync) {
    platform::RecursiveMutexLock lock(lock_);
    if (isDataLoaded_ || isDataLoading_) return;  // callers that want fresh data refresh
    // Set before the task is queued, so a second load call made before it runs returns above.
    isDataLoading_ = true;
    if (sync) {
        notifyBeginLoad();
        loadData();
        return;
    }
    platform::Queue::main()->async([self = shared_from_this()] {
        self->notifyBeginLoad();
        self->loadData();
    });
}

void ExpandableNode::loadData() {
    {
        platform::RecursiveMutexLock lock(lock_);
        // Cleared again although a refresh has done so: two refreshes can each queue a load before
        // either runs, and the second would otherwise append its children to the first one's.
        children_.clear();
        onLoadData();
        isDataLoading_ = false;
        isDataLoaded_ = true;
    }
    // Queued even after a synchronous load, so the end notice comes after the caller's current
    // main queue task.
    platform::Queue::main()->async([self = shared_from_this()] { self->notifyEndLoad(); });
}

void ExpandableNode::resetLocked() {
    isDataLoaded_ = false;
    isDataLoading_ = false;
    children_.clear();
}

void ExpandableNode::refresh(bool sync) {
    platform::RecursiveMutexLock lock(lock_);
    resetLocked();
    loadDataWithSyncMode(sync);
}

void ExpandableNode::refreshDataAsync() {
    if (platform::Queue::main()->isCurrent()) return refresh(false);
    platform::Queue::main()->async([self = shared_from_this()] { self->refresh(false); });
}

void ExpandableNode::refreshDataSync() {
    if (platform::Queue::main()->isCurrent()) return refresh(true);
    platform::Queue::main()->sync([self = shared_from_this()] { self->refresh(true); });
}

void ExpandableNode::notifyBeginLoad() {
    if (auto delegate = loadDataDelegate()) delegate->onBeginLoadData();
    onBeginLoadData();
}

void ExpandableNode::notifyEndLoad() {
    if (auto delegate = loadDataDelegate()) delegate->onEndLoadData(*this);
    onEndLoadData();
    // Until this point further changes are dropped by onPersonDataChange.
    isRreshData_ = false;
}

// Needs shared_from_this, so it can be called only once a shared_ptr owns the node, not from a
// constructor.
void ExpandableNode::observeForChange(const std::string& name) {
    platform::NotificationCenter::defaultCenter().addObserver<ExpandableNode>(
        shared_from_this(), name, nullptr,
        [](ExpandableNode& node, const platform::Notification&) { node.onPersonDataChange(); });
}

void ExpandableNode::observeForRefresh(const std::string& name) {
    platform::NotificationCenter::defaultCenter().addObserver<ExpandableNode>(
        shared_from_this(), name, nullptr,
        [](ExpandableNode& node, const platform::Notification&) { node.refreshDataAsync(); });
}

void ExpandableNode::observePersonDataChange() {
    observeForChange(N_PERSON_DATA_CHANGED);
    observeForChange(N_SYSTEM_CONTACT_DATA_CHANGED);
}

void ExpandableNode::onPersonDataChange() {
    // exchange returns the old value, so of several threads arriving together just one goes on to
    // queue a refresh.
    if (isRreshData_.exchange(true)) return;
    refreshDataAsync();
}

bool ExpandableNode::isEqual(const ExpandableNode* other) const {
    if (!other) return false;
    if (other == this) return true;
    // Nodes without a description match only by identity, so such a node is not found again after
    // its parent has rebuilt it.
    if (!nodeDescription_ || !other->nodeDescription_) return false;
    return *nodeDescription_ == *other->nodeDescription_;
}

ExpandableNode::Ptr ExpandableNode::isNodeExist(const Ptr& n) {
    if (!n) return nullptr;
    // Only the matching node's own hidden flag counts here; the children of a hidden node are
    // still searched.
    if (isEqual(n.get()) && !hidden_) return shared_from_this();
    for (const auto& child : children())
        if (auto found = child->isNodeExist(n)) return found;
    return nullptr;
}

bool ExpandableNode::isDataLoaded() const {
    platform::RecursiveMutexLock lock(lock_);
    return isDataLoaded_;
}
void ExpandableNode::setIsDataLoaded(bool loaded) {
    platform::RecursiveMutexLock lock(lock_);
    isDataLoaded_ = loaded;
}
bool ExpandableNode::isDataLoading() const {
    platform::RecursiveMutexLock lock(lock_);
    return isDataLoading_;
}
void ExpandableNode::setIsDataLoading(bool loading) {
    platform::RecursiveMutexLock lock(lock_);
    isDataLoading_ = loading;
}
std::shared_ptr<LoadDataDelegate> ExpandableNode::loadDataDelegate() const {
    platform::RecursiveMutexLock lock(lock_);
    return loadDataDelegate_.lock();
}
void ExpandableNode::setLoadDataDelegate(const std::shared_ptr<LoadDataDelegate>& delegate) {
    platform::RecursiveMutexLock lock(lock_);
    loadDataDelegate_ = delegate;
}
