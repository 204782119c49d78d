#pragma once
// Opens the SMS composer for the item's number; a contact item without one gets a choice
// among the contact's phones (the command holds while the sheet is up).
#include <optional>
#include <string>
#include <vector>

#include "app/dialer/ui/operation/OperationCommandBase.h"
#include "app/dialer/ui/operation/PhoneChoice.h"
#include "app/uikit/sheets/FennickPopUpSheet.h"

class SendSMSCommand : public OperationCommandBase, public FennickPopUpSheetDelegate {
public:
    static constexpr int kSheetType = 0;
    std::string className() const override { return "SendSMSCommand"; }
    bool canExecute() override;
    void onExecute() override;
    // The composer for those recipients (none for nothing), over the active page.
    static void sendSmsTo(const std::optional<std::vector<std::string>>& numbers);
    void doClickOnPopUpSheet(int index, int tag, const std::vector<std::string>& info) override;
    void doClickOnCancelButtonWithTag(int tag) override;

private:
    std::vector<PhoneChoice::Phone> choices_;  // the rows of the sheet on show
};
