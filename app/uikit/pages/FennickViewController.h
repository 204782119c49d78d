#pragma once
// The base page of the simpler full-screen pages: a header bar across the top with a
// centred title and a back button that pops the page, all bound to skin styles under the
// page. Two pages with the same title are the same page (controllerId). A destroyed page
// drops every skin binding made under it.
#include <memory>
#include <string>

#include "platform/ui/ViewController.h"

namespace platform {
class Label;
class NavigationController;
}  // namespace platform

class HeaderBar;
class ZVHeaderButton;

class FennickViewController : public platform::ViewController {
public:
    FennickViewController();
    ~FennickViewController() override;
    std::string className() const override { return "FennickViewController"; }

    void loadView() override;
    // Binds the header's styles; subclasses may call it again.
    virtual void setSkin();

    const std::string& headerTitle() const { return headerTitle_; }
    void setHeaderTitle(const std::string& title);
    const std::string& controllerId() const { return headerTitle_; }

    const std::shared_ptr<HeaderBar>& headerBar() const { return headerBar_; }
    const std::shared_ptr<ZVHeaderButton>& backButton() const { return backButton_; }
    const std::shared_ptr<platform::Label>& titleLabel() const { return titleLabel_; }

    // The back button's action: pops the application's top page, animated.
    virtual void gotoBack();
    // Brings this page up in the controller: nothing when the visible page is the same
    // page, back to a same page deeper in the stack, else pushed.
    void showInNavigationController(const std::shared_ptr<platform::NavigationController>& navigation);

private:
    std::shared_ptr<platform::Label> titleLabel_;
    std::string headerTitle_;
    std::shared_ptr<ZVHeaderButton> backButton_;
    std::shared_ptr<HeaderBar> headerBar_;
};
