#pragma once
// A money transfer to a contact through Alipay: the contact's mainland mobile numbers;
// one goes to Alipay at once, several are offered in a choice ("Choose the number") and
// the chosen one goes. A request while the choice is open does nothing. Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/uikit/sheets/FennickPopUpSheet.h"

class ZVAlipayActionController : public FennickPopUpSheetDelegate,
                                 public std::enable_shared_from_this<ZVAlipayActionController> {
public:
    static constexpr int kChoiceType = 2;
    static std::shared_ptr<ZVAlipayActionController> controller();
    // A Chinese SIM, a positive id and at least one mainland mobile number.
    static bool canDoAlipayActionByPersonId(int32_t personId);
    void doAlipayActionByPersonId(int32_t personId);

    void doClickOnPopUpSheet(int index, int tag, const std::vector<std::string>& info) override;
    void doClickOnCancelButtonWithTag(int tag) override;

    const std::shared_ptr<FennickPopUpSheet>& numberChoosePopUp() const { return numberChoosePopUp_; }
    const std::string& name() const { return name_; }

private:
    std::shared_ptr<FennickPopUpSheet> numberChoosePopUp_;
    std::string name_;
};
