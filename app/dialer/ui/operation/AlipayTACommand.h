#pragma once
// Opens an Alipay transfer to a mobile number of the item's contact (Chinese SIM only); a
// choice sheet when several numbers qualify (held while it is up).
#include <optional>
#include <string>
#include <vector>

#include "app/dialer/ui/operation/OperationCommandBase.h"
#include "app/dialer/ui/operation/PhoneChoice.h"
#include "app/uikit/sheets/FennickPopUpSheet.h"

class AlipayTACommand : public OperationCommandBase, public FennickPopUpSheetDelegate {
public:
    static constexpr int kSheetType = 2;
    std::string className() const override { return "AlipayTACommand"; }
    // The item's numbers usable for Alipay (possibly none); nothing off a Chinese SIM or
    // without a contact.
    [[nodiscard]] std::optional<std::vector<std::string>> extractValidNumbers() const;
    bool canExecute() override;
    void onExecute() override;
    void doClickOnPopUpSheet(int index, int tag, const std::vector<std::string>& info) override;
    void doClickOnCancelButtonWithTag(int tag) override;

private:
    std::vector<PhoneChoice::Phone> choices_;  // the rows of the sheet on show
};
