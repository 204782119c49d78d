#pragma once
// The login routes' pages, as the shell registers them: the login page the login contract
// opens, the number it hands to that page, and the guide page after a new account's first
// login. Main thread.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

namespace platform {
class ViewController;
}

class LoginPages {
public:
    // A new login page with the login's pre-information and follow-ups (not yet shown).
    static std::shared_ptr<platform::ViewController> makeLoginPage(
        const std::optional<platform::Value::Dictionary>& preInfo, std::function<int()> net, std::function<void()> ui);
    static bool isLoginPage(const platform::ViewController& page);
    // Nothing when the page is not the login page.
    static void setRegisterNumber(platform::ViewController& page, const std::string& number);
    static std::shared_ptr<platform::ViewController> makeGuidePage();
};
