#pragma once
// The phone's text-message composer on screen: a sheet over the presenting page with a bar
// (Cancel, the title, Send), the recipients (numbers separated by commas or semicolons) and
// the text. Send is on once there are a recipient and some text; it hands both to the
// composer, whose delegate puts the sheet away. Texts follow the device's language. Main
// thread only.
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ViewController.h"

namespace platform {

class Button;
class MessageComposer;
class TextField;
class TextView;
class TextViewDelegate;

class MessageComposeViewController : public ViewController {
public:
    explicit MessageComposeViewController(std::shared_ptr<MessageComposer> composer);
    ~MessageComposeViewController() override;
    std::string className() const override { return "MessageComposeViewController"; }

    // Makes every presented composer show this screen (once, at launch).
    static void install();
    // The screen on top, if one shows.
    static std::shared_ptr<MessageComposeViewController> shown();

    void loadView() override;
    void viewWillAppear(bool animated) override;

    // The recipients as typed.
    std::vector<std::string> recipients() const;
    std::string text() const;
    bool canSend() const;
    void send();
    void cancel();

    const std::shared_ptr<MessageComposer>& composer() const { return composer_; }

    // The recipients field's text split into numbers.
    static std::vector<std::string> splitRecipients(const std::string& text);

private:
    void updateSendButton();

    std::shared_ptr<MessageComposer> composer_;
    std::shared_ptr<TextField> to_;
    std::shared_ptr<TextView> body_;
    std::shared_ptr<Button> sendButton_;
    std::shared_ptr<TextViewDelegate> bodyWatcher_;  // the text view refers to it only
};

}  // namespace platform
