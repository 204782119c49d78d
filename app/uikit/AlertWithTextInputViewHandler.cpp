/*
 * Shows the number-entry alert and turns its button callbacks into calls of the two blocks. The
 * class-wide slot is what owns the handler: the alert is given only a weak pointer to it, and the
 * handler keeps only a weak pointer to the alert. Whichever callback arrives first clears the
 * delegate, so one closing of the alert runs at most one block.
 */
#include "app/uikit/AlertWithTextInputViewHandler.h"

#include "app/numbers/FormatPhoneNumber.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Font.h"
#include "platform/ui/TextField.h"

using platform::AlertView;

namespace {
// Returns a reference so that the caller can replace the handler in place. A handler stays here
// after its alert has closed, and with it whatever its blocks captured.
std::shared_ptr<AlertWithTextInputViewHandler>& slot() {
    static std::shared_ptr<AlertWithTextInputViewHandler> handler;  // main thread only
    return handler;
}
}  // namespace

std::shared_ptr<AlertWithTextInputViewHandler> AlertWithTextInputViewHandler::current() { return slot(); }

void AlertWithTextInputViewHandler::showAlertWithTextFieldView(const std::string& title, const std::string& message,
                                                               const std::string& textInTextField,
                                                               const std::string& okTitle, OkBlock okBlock,
                                                               CancelBlock cancelBlock) {
    // The replaced handler's alert may still show: it must not reach the released handler.
    if (auto old = slot())
        if (auto a = old->alert()) a->setDelegate({});
    slot() = std::make_shared<AlertWithTextInputViewHandler>();
    auto h = slot();
    // The blocks are set before the alert shows, so a tap finds them in place.
    h->setOkBlock(std::move(okBlock));
    h->setCancelBlock(std::move(cancelBlock));
    h->showWithTitle(title, message, textInTextField, okTitle);
}

void AlertWithTextInputViewHandler::showWithTitle(const std::string& title, const std::string& message,
                                                  const std::string& textInTextField, const std::string& okTitle) {
    // weak_from_this gives a usable pointer only when a shared_ptr already owns the handler, as
    // the slot does here.
    auto alert = std::make_shared<AlertView>(title, message, weak_from_this(), platform::L("Cancel"),
                                             std::vector<std::string>{okTitle});
    // The style comes before the field is fetched, because the text field belongs to this style.
    alert->setAlertViewStyle(platform::AlertViewStyle::PlainTextInput);
    auto field = alert->textFieldAtIndex(0);
    field->setFont(platform::Font::systemFont(16));
    field->setText(FormatPhoneNumber::formatPhoneNumber(textInTextField));
    field->setKeyboardType(platform::KeyboardType::PhonePad);
    field->setKeyboardAppearance(platform::KeyboardAppearance::Default);
    field->setTextAlignment(platform::TextAlignment::Center);
    alert_ = alert;
    alert->show();
    field->becomeFirstResponder();
    field->setSelectedRange({0, 0});
}

void AlertWithTextInputViewHandler::alertViewClickedButtonAtIndex(AlertView& alert, int index) {
    // A block may show another alert of this kind, which drops this handler from the slot; the
    // local pointer keeps it alive until the method ends.
    auto keep = shared_from_this();
    if (index == 1 && okBlock_) {
        auto field = alert.textFieldAtIndex(0);
        okBlock_(field ? field->text() : std::string());
    }
    if (index == alert.cancelButtonIndex() && cancelBlock_) cancelBlock_();
    // Without this, the dismissal that follows a tap on Cancel would run the cancel block a second
    // time.
    alert.setDelegate({});
}

// Serves an alert closed without a tap, since a tap has already cleared the delegate.
void AlertWithTextInputViewHandler::alertViewDidDismissWithButtonIndex(AlertView& alert, int index) {
    auto keep = shared_from_this();
    if (index == alert.cancelButtonIndex() && cancelBlock_) cancelBlock_();
    alert.setDelegate({});
}
