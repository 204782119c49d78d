#pragma once
// Calls a number of the item's contact through the call path, tagged "LongPress"; a
// contact with several phones gets a choice sheet (the command holds while it is up). An
// item without a contact calls its own number.
#include <optional>
#include <string>
#include <vector>

#include "app/dialer/ui/operation/OperationCommandBase.h"
#include "app/dialer/ui/operation/PhoneChoice.h"
#include "app/uikit/sheets/FennickPopUpSheet.h"

class MakeCallCommand : public OperationCommandBase, public FennickPopUpSheetDelegate {
public:
    static constexpr int kSheetType = 1;
    std::string className() const override { return "MakeCallCommand"; }
    bool canExecute() override;
    void onExecute() override;
    // Nothing for no number or an empty one.
    void makeCall(const std::optional<std::string>& number);
    void doClickOnPopUpSheet(int index, int tag, const std::vector<std::string>& info) override;
    void doClickOnCancelButtonWithTag(int tag) override;

private:
    std::vector<PhoneChoice::Phone> choices_;  // the rows of the sheet on show
};
