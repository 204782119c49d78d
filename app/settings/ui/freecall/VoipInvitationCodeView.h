#pragma once
// The invitation-code pop-up of the free-call settings page: the page dims and a white
// board slides up holding the code field (at most 30 characters, never cut inside a
// character) with its submit button, a result line, a separator and a close button. A
// submitted code goes to the server on the feature queue, in upper case; the answer shows
// on the board (accepted: the success colour, and a settings page on top refreshes its
// balance). The pop-up stays open until closed: by its button, or by a plain tap above the
// board once the keyboard has settled. Main thread.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"

namespace platform {
class ActivityIndicatorView;
class Button;
class Label;
}  // namespace platform
class CustomInputTextFiled;

class VoipInvitationCodeView : public platform::View, public platform::TextFieldDelegate {
public:
    static constexpr size_t kMaxCodeLength = 30;
    static constexpr double kBoardHeight = 200;

    static std::shared_ptr<VoipInvitationCodeView> initWithFrame(const platform::Rect& frame);
    using View::View;
    ~VoipInvitationCodeView() override;
    std::string className() const override { return "VoipInvitationCodeView"; }

    void textFieldDidChange();
    bool textFieldShouldChangeCharactersInRange(platform::TextField& field, platform::text::Range range,
                                                const std::string& replacement) override;
    bool textFieldShouldReturn(platform::TextField& field) override;
    void textFieldDidBeginEditing(platform::TextField&) override { fieldFocused_ = true; }
    void textFieldDidEndEditing(platform::TextField&) override { fieldFocused_ = false; }
    void useInvitationCode();
    void startSendInvitationCode();
    void removeInvitationCodeView();
    void showInAnimation();
    void showOutAnimation();
    void keyboardWillBeShown(const platform::Value& userInfo);
    void keyboardWillBeHidden(const platform::Value& userInfo);
    void touchesMoved(const platform::TouchList& touches, const platform::Event& event) override;
    void touchesEnded(const platform::TouchList& touches, const platform::Event& event) override;

    const std::shared_ptr<platform::View>& boardView() const { return boardView_; }
    const std::shared_ptr<platform::Label>& alertLabel() const { return alertLabel_; }
    const std::shared_ptr<CustomInputTextFiled>& inputField() const { return inputField_; }
    const std::shared_ptr<platform::Button>& textFiledButton() const { return textFiledButton_; }
    const std::shared_ptr<platform::Button>& closeButton() const { return closeButton_; }
    const std::shared_ptr<platform::ActivityIndicatorView>& indicator() const { return indicator_; }
    bool onTouchMove() const { return onTouchMove_; }
    bool keyBoardMove() const { return keyBoardMove_; }

private:
    // Whether the field has the keyboard, as the keyboard's notifications see it: they come
    // while the field takes the focus and while it gives it up.
    bool fieldHasFocus() const;
    void build();
    void applyAnswer(int code, const std::string& message);

    std::shared_ptr<platform::View> boardView_;
    std::shared_ptr<platform::Label> alertLabel_;
    std::shared_ptr<CustomInputTextFiled> inputField_;
    bool fieldFocused_ = false;
    std::shared_ptr<platform::Button> textFiledButton_, closeButton_;
    bool onTouchMove_ = false;
    bool keyBoardMove_ = false;
    std::shared_ptr<platform::ActivityIndicatorView> indicator_;
    std::shared_ptr<platform::View> middleLine_;
};
