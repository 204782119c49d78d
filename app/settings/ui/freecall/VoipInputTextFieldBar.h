#pragma once
// A one-line input row for the free-call pages: a small picture on the left, a field with a
// placeholder and an optional button at the field's right end (a text or a picture; taps
// go to the delegate). The field takes at most 14 characters, never cut inside one. While
// its field has the keyboard, the bar keeps itself visible by scrolling and moving the scroll
// view that hosts it (the page gives the host and the bar's distance from the screen's top).
// For a page that needs such a row; nothing in the application makes one. Main thread.
#include <any>
#include <memory>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"

namespace platform {
class Button;
class Image;
class ScrollView;
}  // namespace platform
class CustomInputTextFiled;

class VoipInputTextFieldBarDelegate {
public:
    virtual ~VoipInputTextFieldBarDelegate() = default;
    virtual void onButtonAction() = 0;
};

class VoipInputTextFieldBar : public platform::View, public platform::TextFieldDelegate {
public:
    static constexpr size_t kMaxLength = 14;

    // buttonContent: a std::string (a title), a std::shared_ptr<platform::Image>, or anything
    // else for no button.
    static std::shared_ptr<VoipInputTextFieldBar> initWithFrameAndLeftIconAndPlaceHolderAndID(
        const platform::Rect& frame, const std::shared_ptr<platform::Image>& leftIcon, const std::string& placeholder,
        const std::any& buttonContent);
    using View::View;
    ~VoipInputTextFieldBar() override;
    std::string className() const override { return "VoipInputTextFieldBar"; }

    const std::shared_ptr<CustomInputTextFiled>& getTextField() const { return inputField_; }
    const std::shared_ptr<platform::Button>& getTextFieldButton() const { return textFiledButton_; }
    const std::shared_ptr<platform::View>& middleLine() const { return middleLine_; }
    void setHostView(std::weak_ptr<platform::ScrollView> host) { hostView_ = std::move(host); }
    std::shared_ptr<platform::ScrollView> hostView() const { return hostView_.lock(); }
    void setDelegate(std::weak_ptr<VoipInputTextFieldBarDelegate> d) { delegate_ = std::move(d); }
    void setMoveY(int moveY) { moveY_ = moveY; }
    int moveY() const { return moveY_; }

    void onButtonAction();
    bool textFieldShouldChangeCharactersInRange(platform::TextField& field, platform::text::Range range,
                                                const std::string& replacement) override;
    bool textFieldShouldReturn(platform::TextField& field) override;
    void textFieldDidBeginEditing(platform::TextField&) override { fieldFocused_ = true; }
    void textFieldDidEndEditing(platform::TextField&) override { fieldFocused_ = false; }
    void keyboardWillBeShown(const platform::Value& userInfo);
    void keyboardWillBeHidden(const platform::Value& userInfo);

private:
    // Whether the field has the keyboard, as the keyboard's notifications see it: they come
    // while the field takes the focus and while it gives it up.
    bool fieldHasFocus() const;
    void build(const std::shared_ptr<platform::Image>& leftIcon, const std::string& placeholder,
               const std::any& buttonContent);

    std::shared_ptr<CustomInputTextFiled> inputField_;
    bool fieldFocused_ = false;
    std::shared_ptr<platform::Button> textFiledButton_;
    std::shared_ptr<platform::View> middleLine_;
    std::weak_ptr<platform::ScrollView> hostView_;
    std::weak_ptr<VoipInputTextFieldBarDelegate> delegate_;
    int moveY_ = 0;
};
