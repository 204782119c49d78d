#pragma once
// Opens the address-book editor for the item's contact over the active page.
#include <string>

#include "app/dialer/ui/operation/OperationCommandBase.h"

class EditContactCommand : public OperationCommandBase {
public:
    std::string className() const override { return "EditContactCommand"; }
    bool canExecute() override { return personId() > 0; }
    void onExecute() override;
};
