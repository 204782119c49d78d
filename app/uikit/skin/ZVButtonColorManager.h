#pragma once
// The twelve colours of a two-line button of one colour type (0 grey outline, 1 blue
// outline, 2 green, 3 blue, 4 orange fill): border, fill, title and subtitle for the normal,
// highlighted and disabled states. Palette names, resolved once at creation; a type outside
// 0..4 leaves every colour unset.
#include <optional>

#include "platform/ui/Color.h"

class ZVButtonColorManager {
public:
    explicit ZVButtonColorManager(int type) { initWithType(type); }
    void initWithType(int type);

    using C = std::optional<platform::Color>;
    // Field names as the buttons use them.
    C layerNormalColor, layerHightlightColor, layerDisabledColor;
    C bodyNormalColor, bodyHightlightColor, bodyDisabledColor;
    C titleNormalColor, titleHightlightColor, titleDisabledColor;
    C subtitleNormalColor, subtitleHightlightColor, subtitleDisableColor;
};
