#pragma once
// Stand-in until app/account: the free-call settings page (the re-login flow only tests
// whether it is on top).
#include "platform/ui/ViewController.h"

class EditVoipViewController : public platform::ViewController {
public:
    std::string className() const override { return "EditVoipViewController"; }
};
