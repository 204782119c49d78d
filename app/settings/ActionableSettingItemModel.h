#pragma once
// A row that runs an action when tapped; the page that shows it is passed along. The rows
// that open pages (another settings page, a web page) are opened by the settings page.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/settings/SettingItemModel.h"

namespace platform {
class ViewController;
}

class ActionableSettingItemModel : public SettingItemModel {
public:
    using ActionBlock = std::function<void(platform::ViewController&)>;

    std::string className() const override { return "ActionableSettingItemModel"; }

    // Runs actionBlock with the page; nothing without one.
    virtual void executeAction(platform::ViewController& controller);

    ActionBlock actionBlock;
};
