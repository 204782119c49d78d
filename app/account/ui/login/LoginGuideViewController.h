#pragma once
// The free-call guide that greets a new account once, right after its first login: a
// greeting, four points and a button that leads to the dial pad. Either way out restores
// the status-bar style the page found.
#include <memory>
#include <string>

#include "app/uikit/pages/FennickViewController.h"
#include "platform/ui/Application.h"

namespace platform {
class Button;
class Label;
}  // namespace platform

class LoginGuideViewController : public FennickViewController {
public:
    LoginGuideViewController();
    std::string className() const override { return "LoginGuideViewController"; }
    void loadView() override;

    // Back to the root page (the main tabs), animated.
    void onButtonPressed();
    // Pops this page only.
    void gotoBack() override;

    platform::StatusBarStyle originStyle() const { return originStyle_; }
    const std::shared_ptr<platform::Button>& button() const { return button_; }
    const std::shared_ptr<platform::Label>& bodyLabel() const { return bodyLabel_; }

private:
    platform::StatusBarStyle originStyle_ = platform::StatusBarStyle::Default;
    std::shared_ptr<platform::Button> button_;
    std::shared_ptr<platform::Label> bodyLabel_;
};
