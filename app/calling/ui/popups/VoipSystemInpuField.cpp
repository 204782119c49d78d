/*
 * Sets the look of a text field once, in the constructor, and overrides two of the base field's
 * queries to control editing actions and text placement.
 */
#include "app/calling/ui/popups/VoipSystemInpuField.h"

#include "app/calling/ui/popups/PopupLooks.h"
#include "platform/ui/Font.h"

VoipSystemInpuField::VoipSystemInpuField(const platform::Rect& frame, const std::string& placeholder)
    : platform::TextField(frame) {
    setReturnKeyType(platform::ReturnKeyType::Done);
    setBackgroundColor(std::nullopt);
    setTextColor(popups::skinColor("voip_textfield_text_color"));
    setFont(platform::Font::systemFont(14));
    setBorderWidth(0.5);
    setBorderColor(popups::skinColor("voip_landline_addzoneView_textField_border_color", platform::Color::white(0.8)));
    setPlaceholder(placeholder);
    setPlaceholderColor(
        popups::skinColor("voip_landline_addzoneView_textField_placeholder_color", platform::Color::white(0.7)));
}

// Refuses only paste; the base field decides on the rest.
bool VoipSystemInpuField::canPerformAction(const std::string& action) const {
    if (action == "paste:") return false;
    return platform::TextField::canPerformAction(action);
}

// The width loses 10 because both sides are inset: a 270-point field keeps 260 points for text,
// starting at x 5.
platform::Rect VoipSystemInpuField::textRectForBounds(const platform::Rect& b) const {
    return {b.origin.x + 5, b.origin.y, b.size.width - 10, b.size.height};
}
