#pragma once
// Puts the account's daily-reward alert (title, a do-not-show-again button bound to a
// user-defaults key, a close button) on top of the application's first window. The alert
// itself lives with the account pages, which install its maker at start; until then
// nothing is shown.
#include <functional>
#include <memory>
#include <string>

namespace platform {
class View;
}

class CheckboxAlertViewHandler {
public:
    using AlertMaker = std::function<std::shared_ptr<platform::View>(const std::string& title, const std::string& key)>;

    static void showAlertTitle(const std::string& title, const std::string& key);
    static void setAlertMaker(AlertMaker maker);
};
