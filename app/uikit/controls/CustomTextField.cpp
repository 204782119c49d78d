/*
 * Takes over the paste action, replaces the text with the pasteboard's, filtered if asked, and
 * then tells the weakly held delegate. Other actions go to the base field.
 */
#include "app/uikit/controls/CustomTextField.h"

#include "app/uikit/DefaultUIAlertViewHandler.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Pasteboard.h"

void CustomTextField::performAction(const std::string& action) {
    if (action == "paste:") {
        // The permission check is made here only; a direct call to paste skips it.
        if (canPerformAction(action)) paste();
        return;
    }
    platform::TextField::performAction(action);
}

void CustomTextField::paste() {
    auto pasted = platform::Pasteboard::general().string();
    if (!pasted) return;  // nothing to paste: the text stays
    if (!needFilterCharacters_) {
        setText(*pasted);
    } else {
        std::string digits;
        // Keeps ASCII digits in their order, so "12-34 a5" becomes "12345"; bytes of multi-byte
        // UTF-8 characters never fall in this range.
        for (char c : *pasted)
            if (c >= '0' && c <= '9') digits += c;
        if (digits.empty()) {
            DefaultUIAlertViewHandler::showAlertView(platform::L("Ooops, no number in the clipboard."), std::nullopt);
            return;
        }
        setText(digits);
    }
    // Without the filter an empty pasted string clears the field, and the delegate is not told.
    if (text().empty()) return;
    if (auto d = pasteDelegate()) d->textFieldDidPasteWithEffectText(*this, text());
}

platform::Rect CustomTextField::textRectForBounds(const platform::Rect& b) const {
    if (leftInset_ < 1) leftInset_ = 0;
    double inset = leftInset_;
    return {b.origin.x + inset, b.origin.y, b.size.width - 2 * inset, b.size.height};
}
