#pragma once
// Stand-in until app/calling: the after-call page with its generated content.
// The least after-call page: a titled page with a back button.
#include "app/uikit/pages/FennickViewController.h"

class HangupController : public FennickViewController {
public:
    HangupController() { setHeaderTitle("通话结束"); }
    std::string className() const override { return "HangupController"; }
};
