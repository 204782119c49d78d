#pragma once
// The dialling-assistant page: a plain page under its title until its own folder builds the page and
// registers it with SettingsPageMakers.
#include <string>

#include "app/uikit/pages/FennickViewController.h"

class SmartDailViewController : public FennickViewController {
public:
    SmartDailViewController();
    std::string className() const override { return "SmartDailViewController"; }
};
