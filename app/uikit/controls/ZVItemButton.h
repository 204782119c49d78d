#pragma once
// A text button whose background pictures, title colours and disabled picture come from a
// skin style ("backgroundImage", "backgroundImage_ht", "textColor", "textColor_disabled",
// "imagaForDisabledState"); a key the style lacks leaves that look as it was.
#include <string>

#include "app/uikit/skin/SelfSkinChangeProtocol.h"
#include "app/uikit/controls/ZVUIButton.h"

class ZVItemButton : public ZVUIButton, public SelfSkinChangeProtocol {
public:
    using ZVUIButton::ZVUIButton;
    std::string className() const override { return "ZVItemButton"; }
    bool selfSkinChange(const std::string& style) override;
};
