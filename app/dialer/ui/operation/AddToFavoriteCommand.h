#pragma once
// Adds the item's contact to the favourites or removes it, with a notice that closes
// itself after a second. Holds until its caller sends notifyCommandExecuted.
#include <string>

#include "app/dialer/ui/operation/OperationCommandBase.h"

class AddToFavoriteCommand : public OperationCommandBase {
public:
    static constexpr double kNoticeSeconds = 1.0;
    std::string className() const override { return "AddToFavoriteCommand"; }
    bool canExecute() override { return personId() > 0; }
    void onExecute() override;
};
