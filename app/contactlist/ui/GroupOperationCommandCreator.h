#pragma once
// The factory of the group commands and the builder of the contacts tab's menu: the titles
// on offer for what the list shows, and running the command of a tapped title on the shown
// filter node. Commands are made afresh for every list and every run. Main thread.
#include <any>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ExpandableNode;
class GroupOperationCommandBase;

class GroupOperationCommandCreator {
public:
    // Null for a type outside 0 to 5.
    static std::shared_ptr<GroupOperationCommandBase> commandForTypeWithData(int32_t type, std::any data = {});
    // The titles in type order. The booleans: whether the shown list has a contact, and
    // whether one of them has a phone number.
    static std::vector<std::string> getCommandListWithContactsWithPhones(int32_t sheetType, bool haveContacts,
                                                                         bool havePhones);
    // Starts the command of that title on the node (null: no filter); an unknown title runs
    // nothing.
    static void executeCommandWithTitleAndCurrentNode(const std::string& title,
                                                      const std::shared_ptr<ExpandableNode>& node);
    // The command's direct entry with the object.
    static void executeCommandWithPersonAndCommandTitle(const std::any& object, const std::string& title);
};
