#pragma once
// What the login contract, the re-login flow and the personal centre ask of the layers above
// them: the login page, the push device report and the message box (the guide page and the
// pages a login was made for open through their routes). app/shell installs the one implementation; read through
// platform::Client<AccountPagesClient>::get(). Main thread, except addMessage (any thread).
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
    // Reports the push device token again (after a login and a logout).
    virtual void reportDevice(const std::string& token) = 0;
    // A message-box card; and the message box shown.
    virtual void addMessage(const std::string& title, const std::string& subtitle, int type,
                            const std::string& registerNumber, int priority) = 0;
    virtual void showMessageBox() = 0;
};
