#pragma once
// Stand-in until app/contactlist: the contact search result page, only its list's long-press mode.
#include <memory>
#include <string>

#include "platform/ui/ViewController.h"

class LongGestureController;

class SearchResultViewController : public platform::ViewController {
public:
    SearchResultViewController();
    std::string className() const override { return "SearchResultViewController"; }
    std::shared_ptr<LongGestureController> longGestureController() const { return longGestureController_; }

private:
    std::shared_ptr<LongGestureController> longGestureController_;
};
