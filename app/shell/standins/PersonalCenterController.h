#pragma once
// Stand-in until app/account: the personal centre with its account head and entries.
// The personal-centre page, least form: the skin's background, a titled header bar and
// its back button.
#include "app/uikit/pages/FennickViewController.h"

class PersonalCenterController : public FennickViewController {
public:
    PersonalCenterController() { setHeaderTitle("个人中心"); }
    std::string className() const override { return "PersonalCenterController"; }
};
