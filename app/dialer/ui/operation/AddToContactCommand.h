#pragma once
// Offers to make a new contact of the item's number or to add it to an existing one; holds
// until the offer's sheet is answered.
#include <string>

#include "app/dialer/ui/operation/OperationCommandBase.h"

class AddToContactCommand : public OperationCommandBase {
public:
    std::string className() const override { return "AddToContactCommand"; }
    bool canExecute() override { return personId() < 1; }
    void onExecute() override;
};
