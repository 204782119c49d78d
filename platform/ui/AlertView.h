#pragma once
// The system alert: a title, a message, optional text fields and a row or column of
// buttons, shown in the alert window. A tap on a button tells the delegate
// clickedButtonAtIndex, then (if the delegate is still set) willDismiss and didDismiss with
// that index. dismissWithClickedButtonIndex from code tells only willDismiss and
// didDismiss: never clickedButtonAtIndex. The alert keeps itself alive while it shows and
// holds its delegate weakly. Main thread only.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/ButtonPanel.h"

namespace platform {

class AlertView;
class Label;
class TextField;

class AlertViewDelegate {
public:
    virtual ~AlertViewDelegate() = default;
    virtual void alertViewClickedButtonAtIndex(AlertView&, int index) { (void)index; }
    virtual void alertViewWillDismissWithButtonIndex(AlertView&, int index) { (void)index; }
    virtual void alertViewDidDismissWithButtonIndex(AlertView&, int index) { (void)index; }
    virtual void alertViewCancel(AlertView&) {}
};

enum class AlertViewStyle { Default, SecureTextInput, PlainTextInput, LoginAndPasswordInput };

class AlertView : public ButtonPanel {
public:
    static constexpr double kWidth = 270;
    static constexpr double kButtonHeight = 44;

    // The cancel button, when given, is button 0; the others follow in order.
    AlertView(const std::string& title, const std::string& message, std::weak_ptr<AlertViewDelegate> delegate,
              const std::optional<std::string>& cancelButtonTitle, const std::vector<std::string>& otherButtonTitles);
    ~AlertView() override;
    std::string className() const override { return "AlertView"; }
    std::string describeContent() const override;

    const std::string& title() const { return title_; }
    const std::string& message() const { return message_; }
    std::shared_ptr<AlertViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<AlertViewDelegate> d) { delegate_ = std::move(d); }
    int cancelButtonIndex() const { return cancelIndex_; }
    void setCancelButtonIndex(int i) { cancelIndex_ = i; }

    AlertViewStyle alertViewStyle() const { return style_; }
    void setAlertViewStyle(AlertViewStyle s);
    // The style's text fields (0: the text or login, 1: the password); nullptr otherwise.
    std::shared_ptr<TextField> textFieldAtIndex(int index) const;

    void show();
    // Closes the alert as if that button were chosen, without a tap: the delegate hears
    // only willDismiss and didDismiss. Nothing happens once it is closed.
    void dismissWithClickedButtonIndex(int index, bool animated);

    // A view shown under the texts and fields (a spinner of a wait alert), centred; null for none.
    const std::shared_ptr<View>& accessoryView() const { return accessory_; }
    void setAccessoryView(std::shared_ptr<View> view);
    // Alerts showing, back to front.
    static std::vector<std::shared_ptr<AlertView>> visibleAlerts();

protected:
    void buttonTapped(int index) override;
    void layoutPanel() override;

private:
    void close(int index);
    std::string title_, message_;
    std::weak_ptr<AlertViewDelegate> delegate_;
    int cancelIndex_ = -1;
    AlertViewStyle style_ = AlertViewStyle::Default;
    std::shared_ptr<Label> titleLabel_, messageLabel_;
    std::vector<std::shared_ptr<TextField>> fields_;
    std::shared_ptr<View> accessory_;
};

}  // namespace platform
