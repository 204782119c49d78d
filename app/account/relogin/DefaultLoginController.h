#pragma once
// A login delegate that only carries where the login was asked for.
#include <memory>
#include <string>

#include "app/account/relogin/LoginController.h"

class DefaultLoginController : public LoginDelegate {
public:
    static std::shared_ptr<DefaultLoginController> withOrigin(const std::string& origin);
    void jumpSomeWhereAfterLogin(bool loggedIn) override { (void)loggedIn; }
    const std::string& origin() const { return origin_; }

private:
    std::string origin_;
};
