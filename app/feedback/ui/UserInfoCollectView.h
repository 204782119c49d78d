#pragma once
// The pop-up that asks for a way to reach the user (QQ number, phone or e-mail): a dimmed
// full-screen view with a board holding a title, a hint, one field and the cancel and OK
// buttons. OK is enabled while the field holds text. The board rises above the keyboard.
// The view never removes itself: its delegate hears the answer and removes it. Main thread.
#include <memory>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/ui/View.h"

namespace platform {
class Button;
}
class CustomInputTextFiled;
class FlowInteractView;

class UserInfoCollectDelegate {
public:
    virtual ~UserInfoCollectDelegate() = default;
    // The text exactly as typed.
    virtual void sureButtonAction(const std::string& text) = 0;
    virtual void cancelButtonAction() = 0;
};

class UserInfoCollectView : public platform::View {
public:
    static constexpr double kBoardWidth = 300;
    static constexpr double kBoardHeight = 170;
    static constexpr double kFirstBoardY = 140.5;

    static std::shared_ptr<UserInfoCollectView> initWithFrame(const platform::Rect& frame);
    explicit UserInfoCollectView(const platform::Rect& frame);
    ~UserInfoCollectView() override;
    std::string className() const override { return "UserInfoCollectView"; }

    void setDelegate(std::weak_ptr<UserInfoCollectDelegate> delegate) { delegate_ = std::move(delegate); }

    void touchesBegan(const platform::TouchList& touches, const platform::Event& event) override;
    void fieldChange();
    void cancelButtonAction();
    void sureButtonAction();
    void firstKeyboardShown();
    void keyboardWillBeShown(const platform::Value& userInfo);
    void keyboardWillBeHidden(const platform::Value& userInfo);
    void didMoveToWindow() override;

    const std::shared_ptr<FlowInteractView>& boardView() const { return boardView_; }
    const std::shared_ptr<CustomInputTextFiled>& textField() const { return textField_; }
    const std::shared_ptr<platform::Button>& sureButton() const { return sureButton_; }
    const std::shared_ptr<platform::Button>& cancelButton() const { return cancelButton_; }

private:
    void build();
    void closeKeyboard();
    void moveBoardTo(double y, double duration);

    std::weak_ptr<UserInfoCollectDelegate> delegate_;
    std::shared_ptr<FlowInteractView> boardView_;
    std::shared_ptr<CustomInputTextFiled> textField_;
    std::shared_ptr<platform::Button> sureButton_, cancelButton_;
    bool firstShown_ = false;
    bool resigning_ = false;
};
