#pragma once
// Stand-in until app/contactlist: the contacts tab page, a plain titled page holding the contacts list and
// the filter result view, counting how often it was asked to leave its edit mode.
#include <memory>
#include <string>

#include "platform/ui/ViewController.h"

class AllViewController;
class FilterContactResultListView;

class ContactViewController : public platform::ViewController {
public:
    ContactViewController();
    std::string className() const override { return "ContactViewController"; }

    // The root view at (0, 0, screen width, page height).
    void loadView() override;
    void viewDidLoad() override;
    // Closes the page's operation sheet (here: counts the call).
    void exitEditingMode() { ++exitEditingCount_; }
    int exitEditingCount() const { return exitEditingCount_; }

    std::shared_ptr<AllViewController> allViewController() const { return all_; }
    std::shared_ptr<FilterContactResultListView> filterView() const { return filter_; }

private:
    std::shared_ptr<AllViewController> all_;
    std::shared_ptr<FilterContactResultListView> filter_;
    int exitEditingCount_ = 0;
};
