#pragma once
// The gesture-dialling settings page: a plain page under its title until its own folder builds the page and
// registers it with SettingsPageMakers.
#include <string>

#include "app/uikit/pages/FennickViewController.h"

class GestureSettingsViewController : public FennickViewController {
public:
    GestureSettingsViewController();
    std::string className() const override { return "GestureSettingsViewController"; }
};
