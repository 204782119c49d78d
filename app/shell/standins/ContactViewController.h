#pragma once
// Stand-in until app/contactlist: the contacts tab page with its filter drawer and group
// operation sheet; here a titled page holding the all-contacts list, counting how often it
// was asked to leave its edit mode or to close the drawer.
#include <memory>
#include <string>

#include "app/contactlist/AllViewController.h"
#include "platform/ui/ViewController.h"

class FilterContactResultListView;
namespace platform {
class Label;
}

class ContactViewController : public platform::ViewController, public RestoreViewLocation {
public:
    ContactViewController();
    std::string className() const override { return "ContactViewController"; }

    // The root view at (0, 0, screen width, page height).
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // Closes the page's operation sheet (here: counts the call).
    void exitEditingMode() { ++exitEditingCount_; }
    int exitEditingCount() const { return exitEditingCount_; }
    // Closes the filter drawer (here: counts the call).
    void restoreViewLocation() override { ++restoreCount_; }
    int restoreCount() const { return restoreCount_; }

    std::shared_ptr<AllViewController> allViewController() const { return all_; }
    std::shared_ptr<FilterContactResultListView> filterView() const;
    const std::shared_ptr<platform::Label>& titleBar() const { return titleBar_; }

private:
    std::shared_ptr<AllViewController> all_;
    std::shared_ptr<platform::Label> titleBar_;
    int exitEditingCount_ = 0;
    int restoreCount_ = 0;
};
