#pragma once
// The daily-reward alert over the whole screen: the caller's title, the fixed congratulation
// line, a do-not-show-again button ("不再弹框", stores YES under the key and closes) and a
// close button ("关闭", closes). Going to the background closes it without storing.
// Lengths grow by 1.1 on screens wider than 320 points. Main thread.
#include <memory>
#include <string>

#include "platform/ui/View.h"

namespace platform {
class Label;
}
class ZVButton;

class CheckboxAlertView : public platform::View {
public:
    static std::shared_ptr<CheckboxAlertView> initWithTitleAndKey(const std::string& title, const std::string& key);
    // Puts a new alert on top of the application's first window; nothing without a window.
    static void showAlertTitle(const std::string& title, const std::string& key);

    using View::View;
    ~CheckboxAlertView() override;
    std::string className() const override { return "CheckboxAlertView"; }

    void onLeftbutton();
    void onSurebutton();
    void onEnterbackground();

    const std::shared_ptr<platform::View>& boxView() const { return boxView_; }
    const std::shared_ptr<platform::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<platform::Label>& subLabel() const { return subLabel_; }
    const std::shared_ptr<ZVButton>& sureButton() const { return sureButton_; }
    const std::shared_ptr<ZVButton>& leftButton() const { return leftButton_; }
    const std::string& key() const { return key_; }

private:
    std::shared_ptr<platform::View> boxView_;
    std::shared_ptr<platform::Label> titleLabel_, subLabel_;
    std::shared_ptr<ZVButton> sureButton_, leftButton_;
    std::string key_;
};
