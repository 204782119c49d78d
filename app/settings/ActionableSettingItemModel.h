#pragma once
// A row that runs an action when tapped; the page that shows it is passed along.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/settings/SettingItemModel.h"

namespace platform {
class NavigationController;
class ViewController;
}  // namespace platform

class ActionableSettingItemModel : public SettingItemModel {
public:
    using ActionBlock = std::function<void(platform::ViewController&)>;

    std::string className() const override { return "ActionableSettingItemModel"; }

    // Runs actionBlock with the page; nothing without one.
    virtual void executeAction(platform::ViewController& controller);

    ActionBlock actionBlock;

protected:
    // The page itself when it is a navigation controller, else its parent when that is one.
    static platform::NavigationController* navigationStackOf(platform::ViewController& controller);
};
