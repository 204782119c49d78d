#pragma once
// Tests only: fake account pages whose login, register-number and guide answers are
// the real login pages.
#include "app/account/ui/login/LoginPages.h"
#include "app/account/ui/relogin/testing/FakeAccountPagesClient.h"

inline void useLoginPages(FakeAccountPagesClient& pages) {
    pages.loginPage = &LoginPages::makeLoginPage;
    pages.registerNumber = &LoginPages::setRegisterNumber;
    pages.guidePage = &LoginPages::makeGuidePage;
}
