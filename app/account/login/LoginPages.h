#pragma once
// Fills what the login contract asks of the account pages: the login page it opens, the
// number it hands to that page, and the guide page after a new account's first login.
// Called once at launch (and by tests).
class LoginPages {
public:
    static void install();
};
