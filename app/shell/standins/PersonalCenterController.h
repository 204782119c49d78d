#pragma once
// The personal-centre page, least form: a plain page.
#include "platform/ui/ViewController.h"

class PersonalCenterController : public platform::ViewController {
public:
    std::string className() const override { return "PersonalCenterController"; }
};
