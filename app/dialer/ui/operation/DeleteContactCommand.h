#pragma once
// Deletes the item's contact after a confirmation; the person id is read again when the
// user confirms. Holds until the confirmation is answered.
#include <string>

#include "app/dialer/ui/operation/OperationCommandBase.h"

class DeleteContactCommand : public OperationCommandBase {
public:
    std::string className() const override { return "DeleteContactCommand"; }
    bool canExecute() override { return personId() > 0; }
    void onExecute() override;
};
