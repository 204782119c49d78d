#pragma once
// Pushes the group choice page for the item's contact; holds until the page is left.
#include <string>

#include "app/contactinfo/ui/screens/GroupSelectorDelegate.h"
#include "app/dialer/ui/operation/OperationCommandBase.h"

class EditGroupCommand : public OperationCommandBase, public GroupSelectorDelegate {
public:
    std::string className() const override { return "EditGroupCommand"; }
    bool canExecute() override { return personId() > 0; }
    void onExecute() override;
    void groupChanged() override { notifyCommandExecuted(); }
};
