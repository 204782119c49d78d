/*
 * Takes a command through its delegate: a first notice, the two checks, the work, then a closing
 * notice unless the work took the hold. The accessors at the end read the target through
 * CommandDataHelper, so subclasses need not tell its kinds apart.
 */
#include "app/dialer/ui/operation/OperationCommandBase.h"

#include "app/dialer/ui/operation/CommandDataHelper.h"
#include "app/foundation/analytics/ZVAnalyticManager.h"

void OperationCommandBase::execute() {
    // Kept alive through the delegate's answers, which may drop the command's owner.
    auto keep = shared_from_this();
    // Clears a hold left by an earlier run, which would otherwise suppress this run's closing
    // notice.
    hold_ = false;
    if (auto d = delegate()) d->didExecuteCommand();
    if (!canExecute()) return;
    // Fetched again because the delegate is held weakly and the first notice may have released it.
    auto d = delegate();
    if (!d || !d->willExecuteCommand()) return;
    onExecute();
    if (!hold_)
        if (auto after = delegate()) after->didExecuteCommand();
}

bool OperationCommandBase::canExecute() { return !std::holds_alternative<std::monostate>(target_); }

void OperationCommandBase::notifyCommandExecuted() {
    auto keep = shared_from_this();
    // Cleared before the notice, so the delegate already sees isHeld() as false.
    hold_ = false;
    if (auto d = delegate()) d->didExecuteCommand();
}

int32_t OperationCommandBase::personId() const { return CommandDataHelper::personIdFromData(target_); }
std::optional<std::string> OperationCommandBase::phoneNumber() const {
    return CommandDataHelper::phoneNumberFromData(target_);
}
std::optional<std::string> OperationCommandBase::defaultPhoneNumber() const {
    return CommandDataHelper::defaultPhoneNumberFromData(target_);
}
std::optional<std::string> OperationCommandBase::displayName() const {
    return CommandDataHelper::displayNameFromData(target_);
}

void OperationCommandBase::logEvent(const std::string& event) { ZVAnalyticManager::sharedManager()->logEvent(event); }
