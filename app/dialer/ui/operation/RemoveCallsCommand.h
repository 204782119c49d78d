#pragma once
// Offers to remove the newest call of the item or to clear all its calls, and deletes the
// chosen calls from the call log (which then tells its readers once). The calls of an item
// are the store's one selection: a contact's calls, or those of the number stored without
// a contact. Holds while its sheet is up.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "app/dialer/ui/operation/OperationCommandBase.h"
#include "app/uikit/sheets/FennickPopUpSheet.h"

class RemoveCallsCommand : public OperationCommandBase, public FennickPopUpSheetDelegate {
public:
    static constexpr int kSheetType = 3;
    std::string className() const override { return "RemoveCallsCommand"; }
    // Newest call time, oldest call time and the number of calls; nothing without calls or
    // without anything to select by.
    [[nodiscard]] static std::optional<std::array<int32_t, 3>> getTheFirstANDLastCallTimeWithPersonIDOrPhoneNumber(
        int32_t personID, const std::optional<std::string>& number);
    [[nodiscard]] std::optional<std::array<int32_t, 3>> getTheFirstANDLastCallTime() const;
    // The sheet's four texts for a summary.
    static std::vector<std::string> sheetContent(const std::array<int32_t, 3>& summary);

    bool canExecute() override { return getTheFirstANDLastCallTime().has_value(); }
    void onExecute() override;
    void doClickOnPopUpSheet(int index, int tag, const std::vector<std::string>& info) override;
    void doClickOnCancelButtonWithTag(int tag) override;
};
