#pragma once
// Stand-in until app/contactlist: the group commands with their pickers and the command
// menu; here a command only remembers the node it was started on.
#include <memory>

class ExpandableNode;

class GroupOperationCommandBase : public std::enable_shared_from_this<GroupOperationCommandBase> {
public:
    using Node = std::shared_ptr<ExpandableNode>;
    virtual ~GroupOperationCommandBase() = default;
    virtual void onClickedWithPageNode(const Node& node) { node_ = node; }
    Node targetNode() const { return node_; }

private:
    Node node_;
};
