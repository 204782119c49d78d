#pragma once
// The group commands of the contacts tab's menu: a family of small commands made by type
// number (0 new contact, 1 favourites, 2 group SMS, 3 add members, 4 remove members,
// 5 delete contacts), each with a title, a rule saying for which sheet type it is offered
// (0 one user group, 1 another filter, 2 all contacts) and an entry that runs it on the
// shown filter node. A command whose work goes on after its start keeps itself alive by a
// class-wide reference until its picker or editor ends. Main thread.
#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/contacts/GroupedContactsModel.h"

class ContactCacheDataModel;
class ExpandableNode;
class GroupNode;
class SelectViewProtocalDelegate;
namespace platform {
class NavigationController;
}

class GroupOperationCommandDelegate {
public:
    virtual ~GroupOperationCommandDelegate() = default;
    virtual void didExecuteCommand() = 0;
};

class GroupOperationCommandBase : public std::enable_shared_from_this<GroupOperationCommandBase> {
public:
    using Contacts = std::vector<std::shared_ptr<ContactCacheDataModel>>;
    using Node = std::shared_ptr<ExpandableNode>;

    virtual ~GroupOperationCommandBase() = default;

    // Base rule: offered when target data is set.
    virtual bool canExecute(int32_t sheetType);
    virtual void onExecute(const std::any& object) { (void)object; }
    virtual void onClickedWithPageNode(const Node& node) { (void)node; }
    virtual std::string getCommandName() const { return ""; }

    // Runs onExecute with nothing and reports at once unless the command holds.
    void execute();
    void holdUntilNotified() { hold_ = true; }
    void notifyCommandExecuted();

    const std::any& targetData() const { return targetData_; }
    void setTargetData(std::any data) { targetData_ = std::move(data); }
    std::shared_ptr<GroupOperationCommandDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<GroupOperationCommandDelegate> d) { delegate_ = std::move(d); }
    std::shared_ptr<platform::NavigationController> navController() const { return nav_.lock(); }
    void setNavController(std::weak_ptr<platform::NavigationController> n) { nav_ = std::move(n); }
    bool holdDidExecuteCommandNotify() const { return hold_; }

    // The node the command was started on, or null.
    Node targetNode() const;
    // The group node among the target, or null.
    std::shared_ptr<GroupNode> targetGroup() const;
    static std::shared_ptr<GroupNode> groupOf(const Node& node);
    // The node of the contacts in no group, recognised by its group id.
    static bool isUngroupedNode(const Node& node);
    // The person ids a leaf node holds (none for other nodes).
    static std::vector<int32_t> contactIdsOf(const Node& node);

protected:
    // Pushes a picker on the application's active navigation controller.
    static void pushPicker(Contacts candidates, int viewType, const std::string& title, int32_t groupID,
                           bool autoDismiss, const std::shared_ptr<SelectViewProtocalDelegate>& delegate);

private:
    bool hold_ = false;
    std::any targetData_;
    std::weak_ptr<GroupOperationCommandDelegate> delegate_;
    std::weak_ptr<platform::NavigationController> nav_;
};
