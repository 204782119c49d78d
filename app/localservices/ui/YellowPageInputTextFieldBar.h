#pragma once
// A one-line input bar for local-services pages: a left icon, a text field with a
// placeholder, and an action button (a text or a picture) at the field's right end. The
// field takes at most 14 characters. While it is edited, the bar moves a host scroll view
// so that it stays above the keyboard.
#include <any>
#include <memory>
#include <string>

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"

class CustomInputTextFiled;
namespace platform {
class Button;
class Image;
class ImageView;
class ScrollView;
}  // namespace platform

class YellowPageInputTextFieldBarDelegate {
public:
    virtual ~YellowPageInputTextFieldBarDelegate() = default;
    virtual void onButtonAction() = 0;
};

class YellowPageInputTextFieldBar : public platform::View, public platform::TextFieldDelegate {
public:
    static constexpr size_t kMaxInputLength = 14;  // UTF-16 units, never cutting a pair
    static constexpr double kTextButtonWidth = 108;
    static constexpr double kImageButtonWidth = 72;

    explicit YellowPageInputTextFieldBar(const platform::Rect& frame) : platform::View(frame) {}
    ~YellowPageInputTextFieldBar() override;
    // action: a text (std::string) or a picture (std::shared_ptr<platform::Image>); anything
    // else gives no button.
    static std::shared_ptr<YellowPageInputTextFieldBar> initWithFrame(const platform::Rect& frame,
                                                                      const std::shared_ptr<platform::Image>& leftIcon,
                                                                      const std::string& placeholder,
                                                                      const std::any& action);
    std::string className() const override { return "YellowPageInputTextFieldBar"; }

    const std::shared_ptr<CustomInputTextFiled>& getTextField() const { return inputField_; }
    const std::shared_ptr<platform::Button>& getTextFieldButton() const { return textFiledButton_; }
    const std::shared_ptr<platform::ImageView>& leftIconView() const { return leftIcon_; }
    const std::shared_ptr<platform::View>& middleLine() const { return middleLine_; }
    void onButtonAction();

    bool textFieldShouldChangeCharactersInRange(platform::TextField& field, platform::text::Range range,
                                                const std::string& replacement) override;
    bool textFieldShouldReturn(platform::TextField& field) override;
    void keyboardWillBeShown(const platform::Notification& notification);
    void keyboardWillBeHidden(const platform::Notification& notification);

    std::shared_ptr<platform::ScrollView> hostView() const { return hostView_.lock(); }
    void setHostView(const std::shared_ptr<platform::ScrollView>& host) { hostView_ = host; }
    std::shared_ptr<YellowPageInputTextFieldBarDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<YellowPageInputTextFieldBarDelegate> d) { delegate_ = std::move(d); }
    long moveY() const { return moveY_; }
    void setMoveY(long y) { moveY_ = y; }

    // The text cut to the limit at a whole character.
    static std::string limitedText(const std::string& text);

private:
    std::shared_ptr<CustomInputTextFiled> inputField_;
    std::shared_ptr<platform::Button> textFiledButton_;
    std::shared_ptr<platform::View> middleLine_;
    std::shared_ptr<platform::ImageView> leftIcon_;
    std::weak_ptr<platform::ScrollView> hostView_;
    std::weak_ptr<YellowPageInputTextFieldBarDelegate> delegate_;
    long moveY_ = 0;
};
