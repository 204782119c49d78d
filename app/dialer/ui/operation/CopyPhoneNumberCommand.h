#pragma once
// Copies the item's own number to the general pasteboard (no persistent mark, no notice).
#include <string>

#include "app/dialer/ui/operation/OperationCommandBase.h"

class CopyPhoneNumberCommand : public OperationCommandBase {
public:
    std::string className() const override { return "CopyPhoneNumberCommand"; }
    bool canExecute() override;
    void onExecute() override;
};
