#pragma once
// Asks the user to confirm, then deletes every call of one contact, or every call stored
// without a contact (person id −1) of one number. One shared instance for the life of
// the process; each request overwrites only its own key. Main thread only.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/AlertView.h"

class ZVClearCallLogActionController : public platform::AlertViewDelegate,
                                       public std::enable_shared_from_this<ZVClearCallLogActionController> {
public:
    static constexpr int kKnownContactTag = 2263834;
    static constexpr int kUnknownNumberTag = 2263835;

    static std::shared_ptr<ZVClearCallLogActionController> controller();

    // Nothing for an id of 0 or below.
    void clearCallLogOfKnownContactByPersonId(int32_t personID);
    // Nothing for a missing or empty number.
    void clearCallLogOfUnknownContactByPhoneNumber(const std::optional<std::string>& number);
    // A new confirmation alert, not shown.
    std::shared_ptr<platform::AlertView> uiAlertView();
    void alertViewClickedButtonAtIndex(platform::AlertView& alert, int index) override;

    int32_t personId() const { return personId_; }
    const std::optional<std::string>& phoneNumber() const { return phoneNumber_; }

private:
    void confirm(int tag);

    int32_t personId_ = 0;
    std::optional<std::string> phoneNumber_;
};
