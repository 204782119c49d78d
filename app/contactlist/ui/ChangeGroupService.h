#pragma once
// The dialogs that create and rename contact groups: an alert with one text field, the
// duplicate-name warning that may follow, the warning that blocks new groups while the
// address book has an Exchange account, and the error alerts when the group store refuses.
// The alerts are told apart by the alerts the service keeps. One shared instance. Main
// thread.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/AlertView.h"

class ChangeGroupService : public platform::AlertViewDelegate, public std::enable_shared_from_this<ChangeGroupService> {
public:
    static std::shared_ptr<ChangeGroupService> getSharedChangeGroupService();

    void addGroup();
    void renameGroupByIdOldName(int32_t groupID, const std::string& oldName);
    void alertViewClickedButtonAtIndex(platform::AlertView& alert, int index) override;

    std::shared_ptr<platform::AlertView> createTextFieldAlertViewWithTitlePlaceHolderOldValue(
        const std::string& title, const std::optional<std::string>& placeHolder,
        const std::optional<std::string>& oldValue);
    void doAddGroup();
    void doRenameGroup();
    void releaseUsedAlertView();

    const std::string& add_group_name() const { return addGroupName_; }
    const std::string& rename_group_name() const { return renameGroupName_; }
    int32_t rename_group_id() const { return renameGroupID_; }
    const std::string& old_group_name() const { return oldGroupName_; }

private:
    static void showError(const std::string& messageKey);

    std::string addGroupName_;
    std::shared_ptr<platform::AlertView> addAlert_, addWarning_;
    int32_t renameGroupID_ = 0;
    std::string renameGroupName_, oldGroupName_;
    std::shared_ptr<platform::AlertView> renameAlert_, renameWarning_;
};
