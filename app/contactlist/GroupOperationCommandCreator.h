#pragma once
// Stand-in until app/contactlist: the group commands with their pickers and the command
// menu; here a command only records the node it was started for.
#include <memory>

class LeafNodeWithContactIds;

class GroupOperationCommand {
public:
    explicit GroupOperationCommand(int type) : type_(type) {}
    int type() const { return type_; }
    // Runs the command for the node (here: remembers it as the last one started).
    void onClickedWithPageNode(const std::shared_ptr<LeafNodeWithContactIds>& node);
    const std::shared_ptr<LeafNodeWithContactIds>& node() const { return node_; }
    static std::shared_ptr<GroupOperationCommand> lastStarted();
    static void resetForTesting();

private:
    int type_;
    std::shared_ptr<LeafNodeWithContactIds> node_;
};

class GroupOperationCommandCreator {
public:
    static constexpr int kAddMembers = 3;
    // A new command of the type (0 ... 5; 3 adds members).
    static std::shared_ptr<GroupOperationCommand> commandForTypeWithData(int type);
};
