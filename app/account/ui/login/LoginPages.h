#pragma once
// What the login contract asks of the account pages (through AccountPagesClient, which the
// shell implements with these): the login page it opens, the number it hands to that page,
// and the guide page after a new account's first login. Main thread.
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
    static std::shared_ptr<platform::ViewController> openLoginPage(
        const std::optional<platform::Value::Dictionary>& preInfo, std::function<int()> net, std::function<void()> ui);
    // Nothing when the page is not the login page.
    static void setRegisterNumber(platform::ViewController& page, const std::string& number);
    static std::shared_ptr<platform::ViewController> makeGuidePage();
};
