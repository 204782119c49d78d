/*
 * Runs the dialogs for adding and renaming a contact group. Each request opens a text prompt and
 * returns at once; the answer comes back through the alert delegate method, which recognises the
 * alert by its address. A name already in use leads to a second, confirming alert, and only then
 * is the group model changed. Names and the group id wait in members between these steps, so one
 * add and one rename can be pending at a time.
 */
#include "app/contactlist/ui/ChangeGroupService.h"

#include "app/contacts/GroupModel.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/TextField.h"

std::shared_ptr<ChangeGroupService> ChangeGroupService::getSharedChangeGroupService() {
    // Made once, on first use; the language makes the first use wait for it.
    static const std::shared_ptr<ChangeGroupService> shared = std::make_shared<ChangeGroupService>();
    return shared;
}

std::shared_ptr<platform::AlertView> ChangeGroupService::createTextFieldAlertViewWithTitlePlaceHolderOldValue(
    const std::string& title, const std::optional<std::string>& placeHolder,
    const std::optional<std::string>& oldValue) {
    auto alert = std::make_shared<platform::AlertView>(title, "", weak_from_this(), platform::L("Cancel"),
                                                       std::vector<std::string>{platform::L("Ok")});
    alert->setAlertViewStyle(platform::AlertViewStyle::PlainTextInput);
    auto field = alert->textFieldAtIndex(0);
    // A missing old value or placeholder becomes an empty string, so adding starts with a blank
    // field and renaming with the current name.
    field->setText(oldValue.value_or(""));
    field->setPlaceholder(placeHolder.value_or(""));
    return alert;
}

// Dropping the pointers also means that a late answer from an earlier prompt matches no branch of
// the button handler and changes nothing.
void ChangeGroupService::releaseUsedAlertView() {
    addAlert_.reset();
    renameAlert_.reset();
}

void ChangeGroupService::addGroup() {
    releaseUsedAlertView();
    // For an exchange account no prompt opens. The notice has no delegate, so closing it never
    // reaches the button handler.
    if (GroupModel::pseudoSingletonInstance()->isExchangeType()) {
        std::make_shared<platform::AlertView>(platform::L("Exchange Warning"), "",
                                              std::weak_ptr<platform::AlertViewDelegate>(), std::nullopt,
                                              std::vector<std::string>{platform::L("OK")})
            ->show();
        return;
    }
    addAlert_ = createTextFieldAlertViewWithTitlePlaceHolderOldValue(platform::L("New group"),
                                                                     platform::L("Input group name"), std::nullopt);
    addAlert_->show();
}

void ChangeGroupService::renameGroupByIdOldName(int32_t groupID, const std::string& oldName) {
    releaseUsedAlertView();
    // Kept because the answer arrives after this method has returned: the id names the group to
    // change and the old name detects an unchanged entry.
    oldGroupName_ = oldName;
    renameGroupID_ = groupID;
    renameAlert_ =
        createTextFieldAlertViewWithTitlePlaceHolderOldValue(platform::L("Rename group"), std::nullopt, oldName);
    renameAlert_->show();
}

void ChangeGroupService::alertViewClickedButtonAtIndex(platform::AlertView& alert, int index) {
    // Index 0 is Cancel, in the prompts and the warnings alike, so nothing is changed.
    if (index == 0) return;
    // Holds the service alive until the handler ends.
    auto keep = shared_from_this();
    auto typed = [&alert] {
        auto field = alert.textFieldAtIndex(0);
        return field ? field->text() : std::string();
    };
    auto warning = [this] {
        auto w = std::make_shared<platform::AlertView>(
            platform::L("Warning"), platform::L("The group exists already! Do you want to continue?"), weak_from_this(),
            platform::L("Cancel"), std::vector<std::string>{platform::L("Ok")});
        w->show();
        return w;
    };
    const auto model = GroupModel::pseudoSingletonInstance();
    if (addAlert_.get() == &alert) {
        // Saved in a member because, for a duplicate, the add happens in a later call, when the
        // warning is confirmed and this text field is no longer at hand.
        addGroupName_ = typed();
        if (model->isGroupExisted(addGroupName_))
            addWarning_ = warning();
        else
            doAddGroup();
    } else if (renameAlert_.get() == &alert) {
        renameGroupName_ = typed();
        // An unchanged name ends here; otherwise the group could be reported as a duplicate of
        // itself.
        if (renameGroupName_ == oldGroupName_) return;
        if (model->isGroupExisted(renameGroupName_))
            renameWarning_ = warning();
        else
            doRenameGroup();
    } else if (addWarning_.get() == &alert) {
        doAddGroup();
    } else if (renameWarning_.get() == &alert) {
        doRenameGroup();
    }
}

void ChangeGroupService::showError(const std::string& messageKey) {
    std::make_shared<platform::AlertView>(platform::L("Error"), platform::L(messageKey),
                                          std::weak_ptr<platform::AlertViewDelegate>(), std::nullopt,
                                          std::vector<std::string>{platform::L("Ok")})
        ->show();
}

void ChangeGroupService::doAddGroup() {
    // A result of zero or less counts as failure; a positive one needs no message.
    if (GroupModel::pseudoSingletonInstance()->addGroup(addGroupName_) <= 0) showError("Failed to add the group!");
}

void ChangeGroupService::doRenameGroup() {
    if (!GroupModel::pseudoSingletonInstance()->renameGroup(renameGroupID_, renameGroupName_))
        showError("Failed to rename the group!");
}
