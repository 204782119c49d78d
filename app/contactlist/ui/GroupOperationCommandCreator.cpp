/*
 * Maps type numbers to group commands and looks commands up by title. Both execute functions make
 * each command in turn, compare its title and run the match, so the displayed text is the only key
 * between the menu and the command.
 */
#include "app/contactlist/ui/GroupOperationCommandCreator.h"

#include "app/contactlist/ui/GroupMembershipCommands.h"
#include "app/contactlist/ui/GroupSendSMSCommand.h"

std::shared_ptr<GroupOperationCommandBase> GroupOperationCommandCreator::commandForTypeWithData(int32_t type,
                                                                                                std::any data) {
    std::shared_ptr<GroupOperationCommandBase> command;
    switch (type) {
    case 0: command = std::make_shared<GroupAddToContactCommand>(); break;
    case 1: command = std::make_shared<GroupAddToFavoriteCommand>(); break;
    case 2: command = std::make_shared<GroupSendSMSCommand>(); break;
    case 3: command = std::make_shared<GroupIncludeCommand>(); break;
    case 4: command = std::make_shared<GroupRemoveCommand>(); break;
    case 5: command = std::make_shared<GroupDeleteContactCommand>(); break;
    default: return nullptr;
    }
    command->setTargetData(std::move(data));
    return command;
}

std::vector<std::string> GroupOperationCommandCreator::getCommandListWithContactsWithPhones(int32_t sheetType,
                                                                                            bool haveContacts,
                                                                                            bool havePhones) {
    std::vector<std::string> titles;
    for (int32_t type = 0; type <= 5; ++type) {
        // Types 2, 4 and 5 need contacts to work on. With sheet type 0, contacts but no phones,
        // the list holds the titles of types 3, 4 and 5; with no contacts only type 3 is left.
        if (!haveContacts && (type == 2 || type == 4 || type == 5)) continue;
        if (!havePhones && type == 2) continue;
        // Made without target data, so a command that keeps the base canExecute would not be
        // listed. The result is used unchecked: the loop's bound must stay within the switch's
        // cases.
        auto command = commandForTypeWithData(type);
        if (command->canExecute(sheetType)) titles.push_back(command->getCommandName());
    }
    return titles;
}

void GroupOperationCommandCreator::executeCommandWithTitleAndCurrentNode(const std::string& title,
                                                                         const std::shared_ptr<ExpandableNode>& node) {
    for (int32_t type = 0; type <= 5; ++type) {
        auto command = commandForTypeWithData(type);
        // The loop goes on after a match, so two commands sharing a title would both run.
        // canExecute is not asked again here.
        if (command->getCommandName() == title) command->onClickedWithPageNode(node);
    }
}

void GroupOperationCommandCreator::executeCommandWithPersonAndCommandTitle(const std::any& object,
                                                                           const std::string& title) {
    for (int32_t type = 0; type <= 5; ++type) {
        auto command = commandForTypeWithData(type);
        // Calls onExecute directly, not execute(), so the base neither resets the hold nor reports
        // to the delegate.
        if (command->getCommandName() == title) command->onExecute(object);
    }
}
