#pragma once
// What the login contract, the re-login flow and the personal centre ask of the layers above
// them: the login page and its guide page, the pages a login was made for (the market,
// the coupons), the push device report and the message box. app/shell installs the one implementation; read through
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
    // The guide page after a new account's first login.
    virtual Page makeGuidePage() = 0;
    // The in-app browser with the page commands, for the market page.
    virtual Page makeMarketPage(const std::string& url, const std::string& title) = 0;
    // The local-services web page, already loading its address, for the coupons page.
    virtual Page makeCouponPage(const std::string& url, const std::string& title) = 0;
    // Reports the push device token again (after a login and a logout).
    virtual void reportDevice(const std::string& token) = 0;
    // A message-box card; and the message box shown.
    virtual void addMessage(const std::string& title, const std::string& subtitle, int type,
                            const std::string& registerNumber, int priority) = 0;
    virtual void showMessageBox() = 0;
};
