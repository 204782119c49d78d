#pragma once
// A node of the contacts tab's filter tree. It holds its children in display order, its
// depth, its open and load state and the title its row shows; the tree is flattened
// into table rows depth-first over the open nodes. Loads fill the children (or the
// node's own fields) through onLoadData, synchronously or as a task on the main queue,
// and tell the load delegate when they begin and end.
//
// Threads: loads and refreshes run on the main queue (a refresh asked for on another
// thread, e.g. by a contact change posted there, hops to it before anything changes),
// so the row lookups, which take no lock, only ever see the tree on the main thread.
// Nodes are shared objects (make them with std::make_shared).
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/contactlist/LoadDataDelegate.h"
#include "platform/base/Mutex.h"

// The classes of the tree, for callers that must tell kinds apart (never by titles).
enum class FilterNodeKind {
    Plain,            // a bare node or leaf
    Root,             // SmartGroupNode
    AllContacts,      // AllContactsNode
    MembersGroup,     // MembersGroupNode ("My group")
    Group,            // GroupNode
    CityGroup,        // CityGroupNode
    City,             // CityNode
    CompanyGroup,     // CompanyGroupNode
    Company,          // CompanyNode
    ProductUsers,     // ZuvisNode
    RecentlyCreated,  // RecentlyCreatedNode
    Note,             // NoteNode
};

class ExpandableNode : public std::enable_shared_from_this<ExpandableNode> {
public:
    using Ptr = std::shared_ptr<ExpandableNode>;

    explicit ExpandableNode(std::optional<std::string> data = std::nullopt);
    virtual ~ExpandableNode();
    ExpandableNode(const ExpandableNode&) = delete;
    ExpandableNode& operator=(const ExpandableNode&) = delete;

    virtual FilterNodeKind kind() const { return FilterNodeKind::Plain; }

    // Sets the child's depth to this node's + 1 and appends it.
    void addChild(const Ptr& child);
    std::vector<Ptr> children() const;

    // Rows: a node shows a row unless hidden, or able to have children and without data.
    bool visible() const;
    int32_t totalVisibleItemCount() const;
    // The node at that row of this subtree; null outside it.
    Ptr visibleItemAtIndex(int32_t index) const;

    // Starts a load unless one is running or done (then nothing happens).
    void loadDataSync() { loadDataWithSyncMode(true); }
    void loadDataAsync() { loadDataWithSyncMode(false); }
    void loadDataWithSyncMode(bool sync);
    // The load itself on the calling thread: children dropped, onLoadData, flags; the end
    // notice follows as a task on the main queue.
    void loadData();
    // Reset and load again. Off the main thread both hop to the main queue first.
    void refreshDataAsync();
    void refreshDataSync();

    // The kind's load; the base does nothing.
    virtual void onLoadData() {}
    void notifyBeginLoad();
    void notifyEndLoad();
    // Hooks of the kinds (passing the news on to the root).
    virtual void onBeginLoadData() {}
    virtual void onEndLoadData() {}

    // Person and system contact changes go to onPersonDataChange.
    void observePersonDataChange();
    // One refresh per burst of changes: ignored while one is pending.
    virtual void onPersonDataChange();

    // Equal: the same node, or both with a description and the same one.
    bool isEqual(const ExpandableNode* other) const;
    // The visible node of this subtree (closed parents included) equal to n; null if none.
    Ptr isNodeExist(const Ptr& n);

    const std::optional<std::string>& data() const { return data_; }
    void setData(std::optional<std::string> data) { data_ = std::move(data); }
    int32_t depth() const { return depth_; }
    void setDepth(int32_t depth) { depth_ = depth; }
    bool canHaveChildren() const { return canHaveChildren_; }
    void setCanHaveChildren(bool can) { canHaveChildren_ = can; }
    bool isExpanded() const { return isExpanded_; }
    void setIsExpanded(bool expanded) { isExpanded_ = expanded; }
    bool isDataLoaded() const;
    void setIsDataLoaded(bool loaded);
    bool isDataLoading() const;
    void setIsDataLoading(bool loading);
    std::shared_ptr<LoadDataDelegate> loadDataDelegate() const;
    // Held weakly.
    void setLoadDataDelegate(const std::shared_ptr<LoadDataDelegate>& delegate);
    const std::optional<std::string>& nodeDescription() const { return nodeDescription_; }
    void setNodeDescription(std::optional<std::string> description) { nodeDescription_ = std::move(description); }
    const std::string& imageName() const { return imageName_; }
    void setImageName(std::string name) { imageName_ = std::move(name); }
    bool hidden() const { return hidden_; }
    void setHidden(bool hidden) { hidden_ = hidden; }
    // Whether a data-change refresh is pending.
    bool isRefreshPending() const { return isRreshData_.load(); }

protected:
    // Registers the notification name for onPersonDataChange / refreshDataAsync.
    void observeForChange(const std::string& name);
    void observeForRefresh(const std::string& name);
    void resetLocked() REQUIRES(lock_);

    mutable platform::RecursiveMutex lock_;

private:
    void refresh(bool sync);

    std::vector<Ptr> children_ GUARDED_BY(lock_);
    std::atomic<bool> isRreshData_{false};
    bool canHaveChildren_ = true;
    bool isExpanded_ = false;
    bool isDataLoaded_ GUARDED_BY(lock_) = false;
    bool isDataLoading_ GUARDED_BY(lock_) = false;
    bool hidden_ = false;
    std::optional<std::string> data_;
    int32_t depth_ = 0;
    std::weak_ptr<LoadDataDelegate> loadDataDelegate_ GUARDED_BY(lock_);
    std::optional<std::string> nodeDescription_;
    std::string imageName_;
};
