#include "app/contactlist/GroupOperationCommandCreator.h"

namespace {
std::shared_ptr<GroupOperationCommand>& lastCommand() {
    static std::shared_ptr<GroupOperationCommand> last;
    return last;
}
}  // namespace

void GroupOperationCommand::onClickedWithPageNode(const std::shared_ptr<LeafNodeWithContactIds>& node) {
    node_ = node;
    lastCommand() = std::make_shared<GroupOperationCommand>(*this);
}

std::shared_ptr<GroupOperationCommand> GroupOperationCommand::lastStarted() { return lastCommand(); }

void GroupOperationCommand::resetForTesting() { lastCommand().reset(); }

std::shared_ptr<GroupOperationCommand> GroupOperationCommandCreator::commandForTypeWithData(int type) {
    return std::make_shared<GroupOperationCommand>(type);
}
