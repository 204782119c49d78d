#pragma once
// The plain button under the skinnable buttons and the tab bars; styled by the generic
// button handling of the skin unless a subclass styles itself.
#include <string>

#include "platform/ui/Button.h"

class ZVUIButton : public platform::Button {
public:
    explicit ZVUIButton(const platform::Rect& frame);
    // The title for the normal state, centred, in a 15-point system font.
    ZVUIButton(const platform::Rect& frame, const std::string& title);
    std::string className() const override { return "ZVUIButton"; }
};
