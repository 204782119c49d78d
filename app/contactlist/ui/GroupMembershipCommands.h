#pragma once
// The group commands that pick contacts or open the new-person editor: new contact (type
// 0), add to favourites (1), add members (3), remove members (4) and delete contacts (5).
// Each start replaces its class's running command; a cancelled picker or editor lets it
// go. Main thread.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/contactinfo/ui/screens/ZVABPersonActionController.h"
#include "app/contactlist/ui/GroupOperationCommandBase.h"
#include "app/contactlist/ui/SelectModel.h"

class GroupAddToContactCommand : public GroupOperationCommandBase, public ZVABPersonActionDelegate {
public:
    bool canExecute(int32_t sheetType) override { return sheetType == 2; }
    std::string getCommandName() const override;
    void onClickedWithPageNode(const Node& node) override { executeAddContactToGroup(node); }
    // Holds, then opens the new-person editor without a target.
    void onExecute(const std::any& object) override;
    void executeAddContactToGroup(const Node& node);
    void doAfterAction(const ABRecordRef& person) override;
    void doAfterCancel() override;
    static std::shared_ptr<GroupAddToContactCommand> running();
};

class GroupAddToFavoriteCommand : public GroupOperationCommandBase, public SelectViewProtocalDelegate {
public:
    bool canExecute(int32_t sheetType) override { return sheetType == 2; }
    std::string getCommandName() const override;
    void onClickedWithPageNode(const Node& node) override;
    void onExecute(const std::any&) override { holdUntilNotified(); }
    void selectViewFinish(const std::vector<int32_t>& personIDs) override;
    void selectViewCancel() override;
    // Cached contacts that are not favourites, in the cache's order.
    static Contacts getPersonWithoutFavorite();
    static std::shared_ptr<GroupAddToFavoriteCommand> running();
};

class GroupIncludeCommand : public GroupOperationCommandBase, public SelectViewProtocalDelegate {
public:
    bool canExecute(int32_t sheetType) override { return sheetType == 0; }
    std::string getCommandName() const override;
    void onClickedWithPageNode(const Node& node) override;
    void onExecute(const std::any& object) override;
    void selectViewFinish(const std::vector<int32_t>& personIDs) override;
    void selectViewCancel() override;
    // Cached contacts that are not members of the address-book group, in the cache's order.
    static Contacts getPersonWithoutGroup(int32_t groupID);
    static std::shared_ptr<GroupIncludeCommand> running();
};

class GroupRemoveCommand : public GroupOperationCommandBase, public SelectViewProtocalDelegate {
public:
    bool canExecute(int32_t sheetType) override { return sheetType == 0; }
    std::string getCommandName() const override;
    void onClickedWithPageNode(const Node& node) override;
    void onExecute(const std::any& object) override;
    void selectViewFinish(const std::vector<int32_t>& personIDs) override;
    void selectViewCancel() override;
    static std::shared_ptr<GroupRemoveCommand> running();
};

class GroupDeleteContactCommand : public GroupOperationCommandBase, public SelectViewProtocalDelegate {
public:
    // More persons than this are deleted behind the wait view.
    static constexpr size_t kWaitViewThreshold = 4;

    bool canExecute(int32_t) override { return true; }
    std::string getCommandName() const override;
    void onClickedWithPageNode(const Node& node) override;
    // A list of contact records: asks, then deletes them all.
    void onExecute(const std::any& object) override;
    void selectViewFinish(const std::vector<int32_t>& personIDs) override;
    void selectViewCancel() override;
    // Deletes in the given order, posts the change notifications and, when some could not
    // be deleted, says how many. Answers the number of failures.
    static size_t deletePersonsHasWaitView(const std::vector<int32_t>& personIDs, bool hasWaitView);
    static std::shared_ptr<GroupDeleteContactCommand> running();
};
