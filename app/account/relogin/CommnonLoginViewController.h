#pragma once
// Stand-in until app/account: the phone-number login page (the re-login flow only opens it
// and tests whether it is on top).
#include <memory>

#include "platform/ui/ViewController.h"

class LoginDelegate;

class CommnonLoginViewController : public platform::ViewController {
public:
    std::string className() const override { return "CommnonLoginViewController"; }
    std::shared_ptr<LoginDelegate> delegate;
};
