#pragma once
// The Alipay dialog over the whole screen: a title bar, the payment service's slogan, a
// message, an optional check box with its caption, and cancel and action buttons side by
// side. Either button tells its block the check box's state, then the dialog removes
// itself; a tap on the dimmed background does nothing. Main thread.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/View.h"

namespace platform {
class ImageView;
class Label;
}  // namespace platform
class ZVUIButton;

class AlipayPopupView : public platform::View {
public:
    using Block = std::function<void(bool checked)>;
    // No check box without its text; either block may be empty.
    static std::shared_ptr<AlipayPopupView> initWithTitleMessageCancelButtonTextActionButtonTextCheckBoxText(
        const std::string& title, const std::string& message, const std::string& cancelText,
        const std::string& actionText, const std::optional<std::string>& checkBoxText, Block actionBlock,
        Block cancelBlock);

    using View::View;
    std::string className() const override { return "AlipayPopupView"; }

    void clickCheckBox();
    void clickCancelButton();
    void clickActionButton();

    bool checked() const { return checked_; }
    const std::shared_ptr<platform::View>& dialog() const { return dialog_; }
    const std::shared_ptr<platform::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<platform::Label>& messageLabel() const { return messageLabel_; }
    // Null without a check box.
    const std::shared_ptr<ZVUIButton>& checkBoxButton() const { return checkBoxButton_; }
    const std::shared_ptr<platform::ImageView>& checkBoxImageView() const { return checkBoxImageView_; }
    const std::shared_ptr<ZVUIButton>& cancelButton() const { return cancelButton_; }
    const std::shared_ptr<ZVUIButton>& actionButton() const { return actionButton_; }

private:
    bool checked_ = false;
    std::shared_ptr<platform::View> dialog_;
    std::shared_ptr<platform::Label> titleLabel_, messageLabel_;
    std::shared_ptr<ZVUIButton> checkBoxButton_, cancelButton_, actionButton_;
    std::shared_ptr<platform::ImageView> checkBoxImageView_;
    Block actionBlock_, cancelBlock_;
};
