#pragma once
// Stand-in until app/account: the login delegate that opens the market page after a
// successful login.
#include <memory>
#include <string>

#include "app/account/relogin/LoginController.h"

class MarketLoginController : public LoginDelegate {
public:
    // The origin names where the login was asked for (usage paths).
    static std::shared_ptr<MarketLoginController> withOrigin(const std::string& origin);
    void setUrl(const std::string& url) { url_ = url; }
    const std::string& url() const { return url_; }
    const std::string& origin() const { return origin_; }
    // Logged in: the market page opens in the presentation web page.
    void jumpSomeWhereAfterLogin(bool loggedIn) override;

private:
    std::string origin_;
    std::string url_;
};
