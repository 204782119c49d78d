#pragma once
// The least of the account pages' check-box alert: a view over the whole screen with a
// rounded panel holding the title, a "do not show again" button (stores true under the
// key, then closes) and a close button. It also closes when the application goes to the
// background.
#include <memory>
#include <string>

#include "platform/ui/View.h"

namespace platform {
class Button;
class Label;
}  // namespace platform

class CheckboxAlertView : public platform::View {
public:
    using View::View;
    std::string className() const override { return "CheckboxAlertView"; }

    static std::shared_ptr<CheckboxAlertView> initWithTitle(const std::string& title, const std::string& key);

    const std::shared_ptr<platform::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<platform::Button>& dontShowButton() const { return dontShow_; }
    const std::shared_ptr<platform::Button>& closeButton() const { return close_; }

private:
    std::string key_;
    std::shared_ptr<platform::Label> titleLabel_;
    std::shared_ptr<platform::Button> dontShow_, close_;
};

class CheckboxAlertViewHandler {
public:
    // Puts the check-box alert above everything in the application's first window.
    static void showAlertTitle(const std::string& title, const std::string& key);
};
