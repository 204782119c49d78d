#pragma once
// What the login contract and the re-login flow ask of the login pages above them: the login
// page, and the number handed to it (the guide page and the pages a login was made for open
// through their routes). app/shell installs the one implementation; read through
// platform::Client<AccountPagesClient>::get(). Main thread.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/base/Client.h"
#include "platform/foundation/Value.h"

namespace platform {
class ViewController;
}

class AccountPagesClient {
public:
    static constexpr const char* kClientName = "AccountPagesClient";
    virtual ~AccountPagesClient() = default;

    using Page = std::shared_ptr<platform::ViewController>;

    // Opens the login page with the pre-information and the login contract's two
    // callbacks (the network follow-up, returning the registration's result code, and the
    // page follow-up); returns it.
    virtual Page openLoginPage(const std::optional<platform::Value::Dictionary>& preInfo, std::function<int()> net,
                               std::function<void()> ui) = 0;
    // Hands the number to an open login page.
    virtual void setRegisterNumber(platform::ViewController& loginPage, const std::string& number) = 0;
};
