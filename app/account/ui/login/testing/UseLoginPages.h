#pragma once
// Tests only: a fake account-pages client whose login, register-number and guide answers are
// the real login pages.
#include "app/account/ui/login/LoginPages.h"
#include "app/account/ui/relogin/testing/FakeAccountPagesClient.h"

inline void useLoginPages(FakeAccountPagesClient& pages) {
    pages.loginPage = &LoginPages::openLoginPage;
    pages.registerNumber = &LoginPages::setRegisterNumber;
    pages.guidePage = &LoginPages::makeGuidePage;
}
