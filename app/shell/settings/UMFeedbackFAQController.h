#pragma once
// The feedback centre's entry page: a plain page under its title until its own folder builds the page and
// registers it with SettingsPageMakers.
#include <string>

#include "app/uikit/pages/FennickViewController.h"

class UMFeedbackFAQController : public FennickViewController {
public:
    UMFeedbackFAQController();
    std::string className() const override { return "UMFeedbackFAQController"; }
};
