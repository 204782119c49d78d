#pragma once
// An alert with one number field: Cancel (0) and OK (1). The field starts with the given
// text formatted as a telephone number, on the phone pad, caret at the start; OK hands its
// block the text as it stands. The handler of the alert shown last is kept in one class-wide
// slot until the next one replaces it; the replaced handler's alert loses its delegate then,
// so its buttons reach no released handler.
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/AlertView.h"

class AlertWithTextInputViewHandler : public platform::AlertViewDelegate,
                                      public std::enable_shared_from_this<AlertWithTextInputViewHandler> {
public:
    using OkBlock = std::function<void(const std::string& text)>;
    using CancelBlock = std::function<void()>;

    static void showAlertWithTextFieldView(const std::string& title, const std::string& message,
                                           const std::string& textInTextField, const std::string& okTitle,
                                           OkBlock okBlock, CancelBlock cancelBlock);
    // The handler in the class-wide slot (tests).
    static std::shared_ptr<AlertWithTextInputViewHandler> current();

    void showWithTitle(const std::string& title, const std::string& message, const std::string& textInTextField,
                       const std::string& okTitle);

    void alertViewClickedButtonAtIndex(platform::AlertView& alert, int index) override;
    void alertViewDidDismissWithButtonIndex(platform::AlertView& alert, int index) override;

    const OkBlock& okBlock() const { return okBlock_; }
    void setOkBlock(OkBlock b) { okBlock_ = std::move(b); }
    const CancelBlock& cancelBlock() const { return cancelBlock_; }
    void setCancelBlock(CancelBlock b) { cancelBlock_ = std::move(b); }
    std::shared_ptr<platform::AlertView> alert() const { return alert_.lock(); }

private:
    OkBlock okBlock_;
    CancelBlock cancelBlock_;
    std::weak_ptr<platform::AlertView> alert_;
};
