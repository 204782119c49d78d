#pragma once
// The phone's text-message composer on screen: a sheet over the presenting page with a bar
// (Cancel, the title, Send), the recipients and the text. The recipients the composer was
// given show as a list that wraps onto up to four lines, each number in the display form
// the application installs, the list ending in "and N more" when they do not all fit; a tap
// on the list turns it into the editable field of numbers (separated by commas or
// semicolons) that a composer without recipients shows at once. Send is on once there are a
// recipient and some text; it hands both, the numbers as given or typed, to the composer,
// whose delegate puts the sheet away. Texts follow the device's language. Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ViewController.h"

namespace platform {

class Button;
class Label;
class MessageComposer;
class TextField;
class TextView;
class TextViewDelegate;

class MessageComposeViewController : public ViewController {
public:
    explicit MessageComposeViewController(std::shared_ptr<MessageComposer> composer);
    ~MessageComposeViewController() override;
    std::string className() const override { return "MessageComposeViewController"; }

    // How a number shows to the person (the display grouping); the number as given when unset.
    using ShownNumber = std::function<std::string(const std::string&)>;
    // Makes every presented composer show this screen (once, at launch).
    static void install(ShownNumber shownNumber = nullptr);
    // The most lines the list of given recipients takes.
    static constexpr int kMostRecipientLines = 4;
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
    // The list of given recipients as it shows: each number's shown form, as many as fit in
    // kMostRecipientLines lines `width` wide, then "and N more".
    std::string shownRecipients(double width) const;
    // The list of given recipients becomes the editable field (a tap on the list).
    void editRecipients();

private:
    void updateSendButton();
    void layoutRows();

    std::shared_ptr<MessageComposer> composer_;
    std::vector<std::string> given_;  // as the composer was given them, until edited
    std::shared_ptr<Label> toList_;
    std::shared_ptr<Button> listTap_;
    std::shared_ptr<View> toLine_;
    std::shared_ptr<TextField> to_;
    std::shared_ptr<TextView> body_;
    std::shared_ptr<Button> sendButton_;
    std::shared_ptr<TextViewDelegate> bodyWatcher_;  // the text view refers to it only
};

}  // namespace platform
