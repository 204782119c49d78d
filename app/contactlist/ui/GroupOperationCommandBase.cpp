/*
 * Runs a group command, finds the node it works on and opens the contact picker. execute() starts
 * the work and reports to the delegate at once, unless onExecute called holdUntilNotified(); a
 * held command reports later through notifyCommandExecuted().
 */
#include "app/contactlist/ui/GroupOperationCommandBase.h"

#include "app/contactlist/FilterNodeKinds.h"
#include "app/contactlist/ui/SelectViewController.h"
#include "app/uikit/AppContext.h"
#include "platform/ui/NavigationController.h"

bool GroupOperationCommandBase::canExecute(int32_t) { return targetData_.has_value(); }

void GroupOperationCommandBase::execute() {
    // Keeps the command alive if onExecute or the delegate drops the last outside reference; hold_
    // is still read afterwards.
    auto keep = shared_from_this();
    // Cleared before onExecute, which may set it again, so that a hold from an earlier run cannot
    // silence this one.
    hold_ = false;
    onExecute(std::any());
    if (!hold_)
        if (auto d = delegate()) d->didExecuteCommand();
}

void GroupOperationCommandBase::notifyCommandExecuted() {
    if (auto d = delegate()) d->didExecuteCommand();
    hold_ = false;
}

GroupOperationCommandBase::Node GroupOperationCommandBase::targetNode() const {
    // The pointer form yields null instead of throwing. The type must match exactly: a target
    // stored as a shared_ptr to GroupNode is not found, only one stored as Node.
    const auto* node = std::any_cast<Node>(&targetData_);
    return node ? *node : nullptr;
}

std::shared_ptr<GroupNode> GroupOperationCommandBase::targetGroup() const { return groupOf(targetNode()); }

std::shared_ptr<GroupNode> GroupOperationCommandBase::groupOf(const Node& node) {
    return std::dynamic_pointer_cast<GroupNode>(node);
}

bool GroupOperationCommandBase::isUngroupedNode(const Node& node) {
    const auto group = groupOf(node);
    return group && group->groupID() == kUngroupedGroupID;
}

std::vector<int32_t> GroupOperationCommandBase::contactIdsOf(const Node& node) {
    const auto leaf = std::dynamic_pointer_cast<LeafNodeWithContactIds>(node);
    if (!leaf || !leaf->contactIds()) return {};
    return *leaf->contactIds();
}

void GroupOperationCommandBase::pushPicker(Contacts candidates, int viewType, const std::string& title, int32_t groupID,
                                           bool autoDismiss,
                                           const std::shared_ptr<SelectViewProtocalDelegate>& delegate) {
    auto picker = std::make_shared<SelectViewController>();
    picker->setDataList(std::move(candidates));
    picker->setViewType(viewType);
    picker->setCommandName(title);
    picker->setGroupID(groupID);
    picker->setAutoDismiss(autoDismiss);
    picker->setDelegate(delegate);
    if (auto nav = AppContext::get().navigationController()) nav->pushViewController(picker, true);
}
