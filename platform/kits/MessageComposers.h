#pragma once
// The system's mail and text-message composers, as the application drives them. Nothing
// is sent: a presented composer records its recipients, subject and body, and the device
// side finishes it with a result, which reaches the composer's delegate. Whether the
// device can send mail or text is a device setting (both yes by default).
//
// The text-message composer shows on a screen of a higher layer, filled in at launch
// (setScreen); there the person edits the recipients and the text and sends or cancels.
// What was sent is kept for the device side to read back.
//
// Main thread only, as the screens that present them.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class ViewController;

class MailComposer;
class MailComposerDelegate {
public:
    virtual ~MailComposerDelegate() = default;
    virtual void mailComposeControllerDidFinishWithResult(MailComposer& composer, int result,
                                                          const std::optional<std::string>& error) = 0;
};

class MailComposer : public std::enable_shared_from_this<MailComposer> {
public:
    enum Result : int { Cancelled = 0, Saved = 1, Sent = 2, Failed = 3 };

    static bool canSendMail();
    static void setCanSendMail(bool can);  // device side

    void setSubject(const std::string& subject) { subject_ = subject; }
    void setToRecipients(const std::vector<std::string>& to) { to_ = to; }
    void setMessageBody(const std::string& body, bool isHTML) {
        body_ = body;
        html_ = isHTML;
    }
    // Referred to, not owned.
    void setMailComposeDelegate(std::weak_ptr<MailComposerDelegate> d) { delegate_ = std::move(d); }
    std::shared_ptr<MailComposerDelegate> mailComposeDelegate() const { return delegate_.lock(); }

    const std::string& subject() const { return subject_; }
    const std::vector<std::string>& toRecipients() const { return to_; }
    const std::string& body() const { return body_; }
    bool isHTML() const { return html_; }

    // Shows the composer over the page; it stays until dismissed.
    void presentOver(const std::shared_ptr<ViewController>& page, bool animated);
    void dismiss(bool animated);
    bool isPresented() const { return presented_; }
    std::shared_ptr<ViewController> presentingPage() const { return page_.lock(); }

    // Device side: the composer on screen (null when none) and the user's answer to it.
    static std::shared_ptr<MailComposer> presented();
    // Hands the result to the delegate of the presented composer; false when none shows.
    static bool finishPresented(int result);
    static void resetForTesting();

private:
    std::string subject_, body_;
    std::vector<std::string> to_;
    bool html_ = false;
    bool presented_ = false;
    std::weak_ptr<MailComposerDelegate> delegate_;
    std::weak_ptr<ViewController> page_;
};

class MessageComposer;
class MessageComposerDelegate {
public:
    virtual ~MessageComposerDelegate() = default;
    virtual void messageComposeViewControllerDidFinishWithResult(MessageComposer& composer, int result) = 0;
};

class MessageComposer : public std::enable_shared_from_this<MessageComposer> {
public:
    enum Result : int { Cancelled = 0, Sent = 1, Failed = 2 };

    static bool canSendText();
    static void setCanSendText(bool can);  // device side

    void setBody(const std::string& body) { body_ = body; }
    // Nothing means no recipient list at all.
    void setRecipients(std::optional<std::vector<std::string>> recipients) { recipients_ = std::move(recipients); }
    void setMessageComposeDelegate(std::weak_ptr<MessageComposerDelegate> d) { delegate_ = std::move(d); }
    std::shared_ptr<MessageComposerDelegate> messageComposeDelegate() const { return delegate_.lock(); }

    const std::string& body() const { return body_; }
    const std::optional<std::vector<std::string>>& recipients() const { return recipients_; }

    void presentOver(const std::shared_ptr<ViewController>& page, bool animated);
    void dismiss(bool animated);
    bool isPresented() const { return presented_; }
    std::shared_ptr<ViewController> presentingPage() const { return page_.lock(); }

    static std::shared_ptr<MessageComposer> presented();
    static bool finishPresented(int result);
    static void resetForTesting();

    // The screen that shows a presented composer and puts it away (both empty: the composer
    // only records, as in tests of the pages).
    using ScreenShow = std::function<void(const std::shared_ptr<MessageComposer>& composer,
                                          const std::shared_ptr<ViewController>& page, bool animated)>;
    using ScreenHide = std::function<void(MessageComposer& composer, bool animated)>;
    static void setScreen(ScreenShow show, ScreenHide hide);

    // What the screen's Send and Cancel do: the text goes to the recipients (kept below) and
    // the delegate hears Sent, or Failed while the device fails to send; Cancel tells
    // Cancelled. A composer no delegate answers for puts itself away.
    void send(const std::vector<std::string>& recipients, const std::string& body);
    void cancel();

    // Device side: the messages sent from composers, oldest first, and whether sending fails.
    struct SentMessage {
        std::vector<std::string> recipients;
        std::string body;
    };
    static std::vector<SentMessage> sentMessages();
    static void setSendingFails(bool fails);

private:
    void finish(int result);

    std::string body_;
    std::optional<std::vector<std::string>> recipients_;
    bool presented_ = false;
    std::weak_ptr<MessageComposerDelegate> delegate_;
    std::weak_ptr<ViewController> page_;
};

}  // namespace platform
