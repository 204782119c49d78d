#pragma once
// The least of the account login services that the re-login flow needs.
#include <memory>

class LoginDelegate {
public:
    virtual ~LoginDelegate() = default;
    // Told when the user is (or already was) logged in.
    virtual void jumpSomeWhereAfterLogin(bool loggedIn) = 0;
};

class LoginController {
public:
    // Local logout: when logged in, forgets the logged-in flag; nothing otherwise.
    static void removeLoginDefaultKeys();
    // Logged in: tells the delegate at once; otherwise opens the phone-number login page.
    static void checkLoginWithDelegate(const std::shared_ptr<LoginDelegate>& delegate);
};
