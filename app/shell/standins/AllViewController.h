#pragma once
// Stand-in until app/contactlist: the contacts list inside the contacts page, a plain page with the list's
// long-press mode and its search result page.
#include <memory>
#include <string>

#include "platform/ui/ViewController.h"

class LongGestureController;
class SearchResultViewController;

class AllViewController : public platform::ViewController {
public:
    AllViewController();
    std::string className() const override { return "AllViewController"; }
    std::shared_ptr<LongGestureController> longGestureController() const { return longGestureController_; }
    std::shared_ptr<SearchResultViewController> search_result_controller() const { return searchResult_; }

private:
    std::shared_ptr<LongGestureController> longGestureController_;
    std::shared_ptr<SearchResultViewController> searchResult_;
};
