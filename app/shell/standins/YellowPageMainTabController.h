#pragma once
// Stand-in until app/localservices: the local-services tab page, a plain titled page counting its first-display
// calls.
#include <string>

#include "platform/ui/ViewController.h"

class YellowPageMainTabController : public platform::ViewController {
public:
    YellowPageMainTabController() { setTitle("YellowPageMainTabController"); }
    std::string className() const override { return "YellowPageMainTabController"; }

    // The tab's work each time it is chosen (here: counts the call).
    void initLoad() { ++initLoadCount_; }
    int initLoadCount() const { return initLoadCount_; }

private:
    int initLoadCount_ = 0;
};
