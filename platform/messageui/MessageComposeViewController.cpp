/*
 * Puts a MessageComposer on screen and feeds the person's choice back to it. install() hands the
 * composer class two callbacks: one presents a screen over the topmost page, the other takes it
 * down again. loadView() builds the views once, and from then on `given_` decides the recipient
 * row: while it holds numbers they show as a wrapped list, and once it is empty the text field
 * takes over. Edits refresh the Send button, and send() and cancel() only inform the composer; the
 * screen leaves through the second callback.
 */
#include "platform/messageui/MessageComposeViewController.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/SystemTexts.h"
#include "platform/kits/MessageComposers.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextMeasurer.h"
#include "platform/ui/TextView.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace platform {

namespace {
const Color kTint = Color::rgba(0, 0.48, 1);
constexpr double kBarHeight = 64;
constexpr double kRowHeight = 44;

constexpr double kRecipientFontSize = 15;

// Held weakly, so this slot does not keep a screen alive after its presenter lets go of it.
std::weak_ptr<MessageComposeViewController>& shownScreen() {
    static std::weak_ptr<MessageComposeViewController> shown;
    return shown;
}

// One formatter for all screens, replaced by each install(); an empty one means numbers show as
// given.
MessageComposeViewController::ShownNumber& shownNumberSlot() {
    static MessageComposeViewController::ShownNumber slot;
    return slot;
}

// Missing recipients and a list of empty strings both come out empty, which makes the screen start
// with the editable field.
std::vector<std::string> nonEmpty(const std::optional<std::vector<std::string>>& recipients) {
    std::vector<std::string> out;
    if (recipients)
        for (const auto& r : *recipients)
            if (!r.empty()) out.push_back(r);
    return out;
}

// Uses a separator that splitRecipients() takes apart again: {"13800138000", "10086"} becomes
// "13800138000, 10086", where the comma ends a number and the blank after it is skipped.
std::string joined(const std::vector<std::string>& recipients) {
    std::string out;
    for (const auto& r : recipients) {
        if (!out.empty()) out += ", ";
        out += r;
    }
    return out;
}

// Tells the screen of every change of its text.
class BodyWatcher : public TextViewDelegate {
public:
    explicit BodyWatcher(std::function<void()> changed) : changed_(std::move(changed)) {}
    void textViewDidChange(TextView&) override { changed_(); }

private:
    std::function<void()> changed_;
};

// Follows the chain of presented pages to its end, so the composer goes over a sheet that is
// already up instead of competing with it. Null in gives null out.
std::shared_ptr<ViewController> topPresented(std::shared_ptr<ViewController> page) {
    while (page && page->presentedViewController()) page = page->presentedViewController();
    return page;
}
}  // namespace

MessageComposeViewController::MessageComposeViewController(std::shared_ptr<MessageComposer> composer)
    : composer_(std::move(composer)) {}

MessageComposeViewController::~MessageComposeViewController() = default;

void MessageComposeViewController::install(ShownNumber shownNumber) {
    shownNumberSlot() = std::move(shownNumber);
    MessageComposer::setScreen(
        [](const std::shared_ptr<MessageComposer>& composer, const std::shared_ptr<ViewController>& page,
           bool animated) {
            // Over the page given; without one, over what the key window shows.
            auto window = Window::keyWindow();
            auto over = topPresented(page ? page : window ? window->rootViewController() : nullptr);
            // With neither a page nor a key window's root there is nothing to present over, and no
            // screen is made.
            if (!over) return;
            auto screen = std::make_shared<MessageComposeViewController>(composer);
            over->presentViewController(screen, animated);
        },
        [](MessageComposer& composer, bool animated) {
            auto screen = shownScreen().lock();
            // A dismissal from an earlier composer must not take down the screen of a later one.
            if (!screen || screen->composer().get() != &composer) return;
            // Cleared before the dismissal starts, so shown() is already null while the animation
            // runs.
            shownScreen().reset();
            if (auto presenter = screen->presentingViewController()) presenter->dismissViewController(animated);
        });
}

std::shared_ptr<MessageComposeViewController> MessageComposeViewController::shown() { return shownScreen().lock(); }

void MessageComposeViewController::loadView() {
    const Rect screen = Screen::mainScreen().bounds();
    const double width = screen.size.width;
    auto root = std::make_shared<View>(Rect{0, 0, width, screen.size.height});
    root->setBackgroundColor(Color::whiteColor());
    // The button actions and field handlers are owned, through the views, by this screen; a strong
    // pointer in them would form a cycle and keep it alive for good. shared_from_this() needs the
    // screen to be held by a shared_ptr already.
    std::weak_ptr<MessageComposeViewController> weak =
        std::static_pointer_cast<MessageComposeViewController>(shared_from_this());

    auto bar = std::make_shared<View>(Rect{0, 0, width, kBarHeight});
    bar->setBackgroundColor(Color::white(0.97));
    auto heading = std::make_shared<Label>(Rect{80, 20, width - 160, 44});
    heading->setText(systemSays("New Message", "新信息"));
    heading->setFont(Font::boldSystemFont(17));
    heading->setTextColor(Color::blackColor());
    heading->setTextAlignment(TextAlignment::Center);
    bar->addSubview(heading);
    auto cancelButton = std::make_shared<Button>(Rect{0, 20, 80, 44});
    cancelButton->setTitle(systemSays("Cancel", "取消"), ControlState::Normal);
    cancelButton->setTitleColor(kTint, ControlState::Normal);
    cancelButton->addAction(
        [weak](Control&, const Event*) {
            if (auto self = weak.lock()) self->cancel();
        },
        ControlEvents::TouchUpInside);
    bar->addSubview(cancelButton);
    sendButton_ = std::make_shared<Button>(Rect{width - 80, 20, 80, 44});
    sendButton_->setTitle(systemSays("Send", "发送"), ControlState::Normal);
    sendButton_->setTitleColor(kTint, ControlState::Normal);
    sendButton_->setTitleColor(Color::lightGrayColor(), ControlState::Disabled);
    sendButton_->titleLabel()->setFont(Font::boldSystemFont(17));
    sendButton_->addAction(
        [weak](Control&, const Event*) {
            // The locked pointer keeps the screen alive until send() returns, even if its
            // presenter lets go of it meanwhile.
            if (auto self = weak.lock()) self->send();
        },
        ControlEvents::TouchUpInside);
    bar->addSubview(sendButton_);
    root->addSubview(bar);

    auto toLabel = std::make_shared<Label>(Rect{15, kBarHeight, 70, kRowHeight});
    toLabel->setText(systemSays("To:", "收件人："));
    toLabel->setFont(Font::systemFont(kRecipientFontSize));
    toLabel->setTextColor(Color::grayColor());
    root->addSubview(toLabel);
    // Copied once here; recipients set on the composer after this point do not reach the screen.
    given_ = nonEmpty(composer_->recipients());
    // The list sits on a button (it lets touches through): a tap edits the numbers themselves.
    listTap_ = std::make_shared<Button>(Rect{85, kBarHeight, width - 100, kRowHeight});
    listTap_->addAction(
        [weak](Control&, const Event*) {
            if (auto self = weak.lock()) self->editRecipients();
        },
        ControlEvents::TouchUpInside);
    root->addSubview(listTap_);
    // Placed at 0, 0 because it lies inside the button, which already starts at x = 85.
    toList_ = std::make_shared<Label>(Rect{0, 0, width - 100, kRowHeight});
    toList_->setFont(Font::systemFont(kRecipientFontSize));
    toList_->setTextColor(kTint);
    toList_->setNumberOfLines(kMostRecipientLines);
    listTap_->addSubview(toList_);
    to_ = std::make_shared<TextField>(Rect{85, kBarHeight, width - 100, kRowHeight});
    to_->setFont(Font::systemFont(kRecipientFontSize));
    to_->setTextColor(kTint);
    to_->setKeyboardType(KeyboardType::PhonePad);
    to_->addEditingChangedHandler([weak](TextField&) {
        if (auto self = weak.lock()) self->updateSendButton();
    });
    root->addSubview(to_);
    toLine_ = std::make_shared<View>(Rect{0, kBarHeight + kRowHeight - 0.5, width, 0.5});
    toLine_->setBackgroundColor(Color::white(0.8));
    root->addSubview(toLine_);

    body_ = std::make_shared<TextView>(Rect{10, kBarHeight + kRowHeight + 8, width - 20, 160});
    body_->setFont(Font::systemFont(16));
    body_->setTextColor(Color::blackColor());
    body_->setText(composer_->body());
    bodyWatcher_ = std::make_shared<BodyWatcher>([weak] {
        if (auto self = weak.lock()) self->updateSendButton();
    });
    body_->setTextDelegate(bodyWatcher_);
    root->addSubview(body_);
    // Has to come after the list, field, line and text view exist, since it returns early when one
    // of them is missing.
    layoutRows();
    setView(root);
    updateSendButton();
}

// Finds the longest list that fits by trying the full count first and dropping one name at a time.
// With 30 names of which 12 fit, the text ends in the twelfth name followed by " and 18 more". No
// recipients give an empty string.
std::string MessageComposeViewController::shownRecipients(double width) const {
    const auto& shown = shownNumberSlot();
    std::vector<std::string> names;
    for (const auto& r : given_) names.push_back(shown ? shown(r) : r);
    const std::string separator = systemSays(", ", "、");
    TextStyle style;
    style.font = Font::systemFont(kRecipientFontSize);
    // Zero means no line limit, so the measured height is what the text really needs and can be
    // compared with the limit.
    style.numberOfLines = 0;
    auto& measurer = TextMeasurer::shared();
    // The floor of 1 keeps the height limit below from collapsing if a line measures as zero.
    const double line = std::max(1.0, measurer.sizeOfText("0", style).height);
    // The first `count` names, a line broken before a name that would not fit whole, and
    // "and N more" for the rest.
    auto listOf = [&](size_t count) {
        // `text` collects finished lines and `current` is the line being filled.
        std::string text, current;
        for (size_t i = 0; i < count; ++i) {
            std::string piece = names[i] + (i + 1 < count ? separator : "");
            // The rest count joins the last name's piece, so it is measured together with that
            // name and not left to overflow the line.
            if (i + 1 == count && count < names.size())
                piece +=
                    systemSays(" and ", "及另外") + std::to_string(names.size() - count) + systemSays(" more", "人");
            // The check for an empty line lets a piece wider than the row stand alone without a
            // blank line before it.
            if (!current.empty() && measurer.sizeOfText(current + piece, style).width > width) {
                text += current + "\n";
                current.clear();
            }
            current += piece;
        }
        return text + current;
    };
    std::string text;
    // Stopping at 1 keeps the unsigned count from wrapping below zero; if even one name is too
    // tall, its text is still returned.
    for (size_t count = names.size(); count >= 1; --count) {
        text = listOf(count);
        if (measurer.sizeOfText(text, style, width).height <= kMostRecipientLines * line + 0.5) break;
    }
    // A single number too long for the lines ends in "…" where the label cuts it.
    return text;
}

// Sizes the recipient row and moves what lies below it. A list 54 high gives a row of 54 + 24 =
// 78, the line at 64 + 78 - 0.5 = 141.5 and the text at 64 + 78 + 8 = 150. With the editable field
// the row stays 44 high and the text starts at 116.
void MessageComposeViewController::layoutRows() {
    if (!toList_ || !to_ || !body_ || !toLine_) return;
    const double width = toLine_->frame().size.width;
    double rowHeight = kRowHeight;
    if (!given_.empty()) {
        toList_->setText(shownRecipients(width - 100));
        const double listHeight = std::ceil(toList_->sizeThatFits({width - 100, 0}).height);
        // 12 points stay free above and below, so a list shorter than 20 still fills the normal
        // 44-point row.
        toList_->setFrame({0, 12, width - 100, std::max(listHeight, kRowHeight - 24)});
        rowHeight = std::max(kRowHeight, listHeight + 24);
    }
    // The list and the field share the same place, and exactly one of them is visible.
    toList_->setHidden(given_.empty());
    to_->setHidden(!given_.empty());
    if (listTap_) {
        listTap_->setFrame({85, kBarHeight, width - 100, rowHeight});
        listTap_->setHidden(given_.empty());
    }
    toLine_->setFrame({0, kBarHeight + rowHeight - 0.5, width, 0.5});
    Rect body = body_->frame();
    body.origin.y = kBarHeight + rowHeight + 8;
    body_->setFrame(body);
}

// This goes one way: once `given_` is cleared the field is the source of the recipients. The text
// is copied before the clearing, and layoutRows() must then unhide the field before it takes the
// focus. A second call finds `given_` empty and does nothing.
void MessageComposeViewController::editRecipients() {
    if (given_.empty() || !to_) return;
    to_->setText(joined(given_));
    given_.clear();
    layoutRows();
    to_->becomeFirstResponder();
    updateSendButton();
}

void MessageComposeViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    // Registered on appearing, not on construction, so shown() does not report a screen that has
    // yet to be presented.
    shownScreen() = std::static_pointer_cast<MessageComposeViewController>(shared_from_this());
}

std::vector<std::string> MessageComposeViewController::splitRecipients(const std::string& text) {
    std::vector<std::string> out;
    std::string current;
    // Empty pieces are dropped, so "1,,2" gives two numbers.
    auto flush = [&] {
        if (!current.empty()) out.push_back(current);
        current.clear();
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ',' || c == ';' || c == '\n' || c == '\t') {
            flush();
        } else if (text.compare(i, 3, "，") == 0 || text.compare(i, 3, "；") == 0) {
            flush();
            // The full-width comma and semicolon take three bytes in UTF-8; the loop's own step
            // consumes the third.
            i += 2;
        } else if (c == ' ' && current.empty()) {
            continue;
        } else {
            current += c;
        }
    }
    flush();
    // Blanks inside a number stay ("135 1234 5678"); those at its end go.
    for (auto& r : out)
        while (!r.empty() && r.back() == ' ') r.pop_back();
    std::erase_if(out, [](const std::string& r) { return r.empty(); });
    return out;
}

// Before loadView() the composer's own list answers; afterwards it is the given numbers or, once
// they are edited or absent, the field's text.
std::vector<std::string> MessageComposeViewController::recipients() const {
    if (!to_) return nonEmpty(composer_->recipients());
    return given_.empty() ? splitRecipients(to_->text()) : given_;
}

std::string MessageComposeViewController::text() const { return body_ ? body_->text() : composer_->body(); }

bool MessageComposeViewController::canSend() const {
    // A text of blanks, tabs and line breaks counts as empty. Recipients need only be non-empty;
    // their digits are not checked.
    return !recipients().empty() && text().find_first_not_of(" \n\t") != std::string::npos;
}

void MessageComposeViewController::updateSendButton() {
    if (sendButton_) sendButton_->setEnabled(canSend());
}

void MessageComposeViewController::send() {
    // Checked again because send() is public and can be called without going through the button,
    // which is off in this state.
    if (!canSend()) return;
    if (to_) to_->resignFirstResponder();
    if (body_) body_->resignFirstResponder();
    composer_->send(recipients(), text());
}

void MessageComposeViewController::cancel() {
    if (to_) to_->resignFirstResponder();
    if (body_) body_->resignFirstResponder();
    composer_->cancel();
}

}  // namespace platform
