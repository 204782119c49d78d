#pragma once
// Shows the item's number in a text alert; OK calls the edited text (blanks and line
// breaks trimmed at both ends) through the call path, tagged "LongPress". Holds while the
// alert is up.
#include <string>

#include "app/dialer/ui/operation/OperationCommandBase.h"

class EditToCallCommand : public OperationCommandBase {
public:
    std::string className() const override { return "EditToCallCommand"; }
    bool canExecute() override;
    void onExecute() override;
    static std::string trimmed(const std::string& text);
};
