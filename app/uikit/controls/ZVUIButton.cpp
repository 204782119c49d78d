/*
 * Builds custom-type buttons; the constructor with a title first delegates to the frame-only one,
 * then sets title, alignment and font.
 */
#include "app/uikit/controls/ZVUIButton.h"

#include "platform/ui/Label.h"

ZVUIButton::ZVUIButton(const platform::Rect& frame) : platform::Button(frame, platform::ButtonType::Custom) {}

ZVUIButton::ZVUIButton(const platform::Rect& frame, const std::string& title) : ZVUIButton(frame) {
    setTitle(title, platform::ControlState::Normal);
    titleLabel()->setTextAlignment(platform::TextAlignment::Center);
    titleLabel()->setFont(platform::Font::systemFont(15));
}
