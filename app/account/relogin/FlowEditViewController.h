#pragma once
// Stand-in until app/account wallet: the data-traffic wallet page.
// Least form: a titled page with its header bar and back button, so that every way into
// the wallet lands somewhere a person can see and leave.
#include "app/uikit/pages/FennickViewController.h"

class FlowEditViewController : public FennickViewController {
public:
    FlowEditViewController() { setHeaderTitle("流量钱包"); }
    std::string className() const override { return "FlowEditViewController"; }
};
