#pragma once
// One action on one list item (its target: a call record, a search hit or a cached
// contact, an OperationTarget). execute() tells the delegate didExecuteCommand at once (the
// long-press strip closes on it), runs the command's work when it can run and the delegate
// agrees, and tells didExecuteCommand again when the work is over; a command that waits for
// the user holds that second notice until notifyCommandExecuted. Main thread only.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/dialer/ui/operation/OperationTarget.h"

namespace platform {
class NavigationController;
}

class OperationCommandDelegate {
public:
    virtual ~OperationCommandDelegate() = default;
    // May the command run now; false stops it.
    virtual bool willExecuteCommand() = 0;
    // The command is over (also sent once as it starts).
    virtual void didExecuteCommand() = 0;
};

class OperationCommandBase : public std::enable_shared_from_this<OperationCommandBase> {
public:
    virtual ~OperationCommandBase() = default;
    // The class name the strip's presentation table is keyed by.
    virtual std::string className() const = 0;

    void execute();
    // Whether the command applies to its target; by default, a target is set.
    virtual bool canExecute();
    // The command's own work.
    virtual void onExecute() {}
    // Called inside onExecute by a command that finishes later.
    void holdUntilNotified() { hold_ = true; }
    // The held command is over: tells the delegate and clears the hold.
    void notifyCommandExecuted();
    bool isHeld() const { return hold_; }

    const OperationTarget& targetData() const { return target_; }
    void setTargetData(OperationTarget target) { target_ = std::move(target); }
    std::shared_ptr<OperationCommandDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<OperationCommandDelegate> d) { delegate_ = std::move(d); }
    std::shared_ptr<platform::NavigationController> navController() const { return nav_.lock(); }
    void setNavController(std::weak_ptr<platform::NavigationController> n) { nav_ = std::move(n); }

protected:
    // The target read through CommandDataHelper.
    int32_t personId() const;
    std::optional<std::string> phoneNumber() const;
    std::optional<std::string> defaultPhoneNumber() const;
    std::optional<std::string> displayName() const;
    static bool nonEmpty(const std::optional<std::string>& text) { return text && !text->empty(); }
    static void logEvent(const std::string& event);

private:
    bool hold_ = false;
    OperationTarget target_;
    std::weak_ptr<OperationCommandDelegate> delegate_;
    std::weak_ptr<platform::NavigationController> nav_;
};
