#pragma once
// A header button whose normal title colour follows "textColor_color" of its bound style.
#include <string>

#include "app/uikit/skin/SelfSkinChangeProtocol.h"
#include "platform/ui/Button.h"

class DefaultTitleHeaderButton : public platform::Button, public SelfSkinChangeProtocol {
public:
    using platform::Button::Button;
    std::string className() const override { return "DefaultTitleHeaderButton"; }
    // A style without "textColor_color" leaves the colour; always true.
    bool selfSkinChange(const std::string& style) override;
};
