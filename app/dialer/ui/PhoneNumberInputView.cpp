/*
 * Draws the number line from the shared model and keeps a second line, attrView_, with what is
 * known about the number. The two are refreshed apart: setInputStr recomputes the second line, and
 * drawRect reads the model again at the next redraw. redrawAttr does both and runs on each redraw
 * notification. inputStr_ is what Copy puts on the pasteboard and what is compared with the model
 * before an identity is shown.
 */
#include "app/dialer/ui/PhoneNumberInputView.h"

#include "platform/ui/Label.h"
#include "app/callerid/CallerIDInfoModel.h"
#include "app/dialer/DialerNotifications.h"
#include "app/dialer/PhonePadModel.h"
#include "app/numbers/FormatPhoneNumber.h"
#include "app/uikit/DefaultUIAlertViewHandler.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "app/uikit/controls/ZVTextFlowView.h"
#include "platform/base/Utf.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/EditMenu.h"
#include "platform/ui/Font.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/TextMeasurer.h"

PhoneNumberInputView::PhoneNumberInputView(const platform::Rect& frame) : platform::View(frame) {
    setBackgroundColor(platform::Color::clearColor());
    setOpaque(false);
    const auto s = frame.size;
    attrView_ =
        std::make_shared<ZVTextFlowView>(platform::Rect{0, 28, s.width, s.height - 28}, "", attrTextColor_,
                                         platform::TextAlignment::Center, platform::Font::systemFont(12), 30, 0.04);
    // The handler holds a bare this, which is why the destructor removes the observer.
    platform::NotificationCenter::defaultCenter().addObserver(this, N_REDRAW_PHONE_NUMBER_INPUT_VIEW, nullptr,
                                                              [this](const platform::Notification&) { redrawAttr(); });
}

std::shared_ptr<PhoneNumberInputView> PhoneNumberInputView::initWithFrame(const platform::Rect& frame) {
    auto field = std::make_shared<PhoneNumberInputView>(frame);
    // Attached here and not in the constructor, so a field made directly through the constructor
    // does not show its second line.
    field->addSubview(field->attrView_);
    return field;
}

PhoneNumberInputView::~PhoneNumberInputView() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

void PhoneNumberInputView::setInputStr(const std::string& text) {
    // Text over the limit is refused whole: the former string and second line stay.
    if (platform::text::utf16Length(text) > PhonePadModel::kMaxInputLength) {
        DefaultUIAlertViewHandler::showAlertView(platform::L("Ooops, the input is too long."), std::nullopt);
        return;
    }
    inputStr_ = text;
    auto model = PhonePadModel::getSharedPhonePadModel();
    std::string identity;
    // The caller information belongs to the model's current input, so a field holding other text
    // shows no identity; a useful entry without a name shows its tag.
    if (auto info = model->caller_id_info(); info && info->isCallerIdUseful() && text == model->input_number())
        identity = info->name.empty() ? info->localizedTag() : info->name;
    const std::string attr = model->number_attr().value_or("");
    std::string line;
    if (!identity.empty() && !attr.empty())
        line = identity + "  " + attr;
    else
        line = !identity.empty() ? identity : attr;
    // Repeated redraw notifications with the same result leave the scrolling line untouched.
    if (line != attrView_->text()) attrView_->setText(line);
}

std::string PhoneNumberInputView::attributionText() const { return attrView_->text(); }

void PhoneNumberInputView::redrawAttr() {
    // Passing the member to its own setter is harmless, as assigning a string to itself keeps it,
    // and it has already passed the length check.
    setInputStr(inputStr_);
    setNeedsDisplay();
}

bool PhoneNumberInputView::canPerformAction(const std::string& action) const {
    return action == "paste:" || action == "copy:";
}

void PhoneNumberInputView::performAction(const std::string& action) {
    if (action == "copy:") {
        // Copies the string as held, without the display grouping.
        platform::Pasteboard::general().setString(inputStr_);
        resignFirstResponder();
    } else if (action == "paste:") {
        if (auto d = delegate()) d->pasteClickedInView(*this);
        resignFirstResponder();
    }
}

void PhoneNumberInputView::touchesEnded(const platform::TouchList&, const platform::Event&) {
    auto& menu = platform::EditMenu::shared();
    // A tap toggles: if the field is first responder, the tap closes the menu; otherwise it must
    // first gain that status, or no menu opens.
    if (isFirstResponder()) {
        menu.setMenuVisible(false);
        resignFirstResponder();
        return;
    }
    if (!becomeFirstResponder()) return;
    menu.setTargetRect(bounds(), std::static_pointer_cast<platform::View>(shared_from_this()));
    menu.setMenuVisible(true);
}

bool PhoneNumberInputView::selfSkinChange(const std::string& style) {
    auto& skin = ZVDialerResourceManager::sharedManager();
    if (auto dict = skin.getPropertyDicByStyle(style)) {
        auto text = [&](const char* key) -> std::optional<std::string> {
            return ZVDialerResourceManager::styleString(*dict, key);
        };
        // Colours missing from the style keep their former value.
        if (auto c = text("textColor")) textColor_ = skin.getUIColorFromNumberString(*c);
        if (auto c = text("attrTextColor")) attrTextColor_ = skin.getUIColorFromNumberString(*c);
    }
    attrView_->setTextColor(attrTextColor_);
    setNeedsDisplay();
    return true;
}

double PhoneNumberInputView::fontSizeForText(const std::string& formatted) {
    // Counts the formatted text, separators included: 11 units still get 24 points, 12 get 20.
    return platform::text::utf16Length(formatted) > 11 ? 20 : 24;
}

void PhoneNumberInputView::drawRect(const platform::Rect&) {
    auto* ctx = platform::GraphicsContext::current();
    if (!ctx) return;
    // The number line always shows the model's input, whatever string the field holds.
    const std::string text =
        FormatPhoneNumber::formatPhoneNumber(PhonePadModel::getSharedPhonePadModel()->input_number());
    if (text.empty()) return;
    platform::TextStyle style;
    style.font = platform::Font::systemFont(fontSizeForText(text));
    style.color = textColor_.value_or(platform::Color::blackColor());
    style.alignment = platform::TextAlignment::Center;
    // Cutting at the head keeps the digits typed last in view.
    style.lineBreakMode = platform::LineBreakMode::TruncatingHead;
    style.numberOfLines = 1;
    platform::TextMeasurer::shared().drawText(*ctx, text, style, {0, 3, bounds().size.width, 30});
}

// What the line shows: the model's input in its display grouping.
std::string PhoneNumberInputView::describeContent() const {
    return platform::Label::describeText(
        FormatPhoneNumber::formatPhoneNumber(PhonePadModel::getSharedPhonePadModel()->input_number()));
}
