#pragma once
// The strip's entry to further commands: the strip opens its own sheet for it; run as a
// command it only records its use.
#include <string>

#include "app/dialer/ui/operation/OperationCommandBase.h"

class MoreCommand : public OperationCommandBase {
public:
    std::string className() const override { return "MoreCommand"; }
    bool canExecute() override { return true; }
    void onExecute() override { logEvent("EV_COMMAND_MORE"); }
};
