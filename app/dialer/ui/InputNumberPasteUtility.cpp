/*
 * Pastes all or nothing: the clipboard text is filtered for the keypad in use, and what remains is
 * added to the shared model's input in a single call if the total fits. An empty clipboard returns
 * silently, while one with nothing diallable or with too much text raises an alert; in these cases
 * the input stays as it was.
 */
#include "app/dialer/ui/InputNumberPasteUtility.h"

#include <regex>

#include "app/dialer/PhonePadModel.h"
#include "app/uikit/DefaultUIAlertViewHandler.h"
#include "platform/base/Utf.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Pasteboard.h"

std::string InputNumberPasteUtility::inputNumberStringFilteredBy(const std::string& text, const std::string& pattern) {
    // The patterns are negated ASCII classes: matching bytes one by one removes every byte
    // of a multi-byte character, which is what the filter wants.
    return std::regex_replace(text, std::regex(pattern), "");
}

std::string InputNumberPasteUtility::appendPasteboardString() {
    auto model = PhonePadModel::getSharedPhonePadModel();
    const auto clip = platform::Pasteboard::general().string();
    if (!clip || clip->empty()) return model->input_number();
    const std::string filtered =
        inputNumberStringFilteredBy(*clip, model->currentKeyBoard() == 1 ? kQwertyPattern : kT9Pattern);
    if (filtered.empty()) {
        DefaultUIAlertViewHandler::showAlertView(platform::L("Ooops, no number in the clipboard."), std::nullopt);
        return model->input_number();
    }
    const std::string current = model->input_number();
    // Both patterns leave ASCII only, so the byte count of the filtered text equals its UTF-16
    // length and the two can be added.
    if (platform::text::utf16Length(current) + filtered.size() > PhonePadModel::kMaxInputLength) {
        DefaultUIAlertViewHandler::showAlertView(platform::L("Ooops, the input is too long."), std::nullopt);
        return model->input_number();
    }
    model->setInputNumber(current + filtered);
    return model->input_number();
}
