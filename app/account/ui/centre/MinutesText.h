#pragma once
// The minutes line of the minutes head views: the localised "personal_center_left_minutes"
// format with the number, whose number part keeps the label's font and whose rest (the
// unit) takes a smaller one; above 9999 the capped text "personal_center_9999_left_minutes"
// with its first six characters large.
#include <cstdint>

#include "platform/ui/TextMeasurer.h"

namespace minutes_text {

// Characters of the large part: the number's digits (and its sign), or 6 above 9999.
int largeCharacters(int32_t minutes);
// The whole text; the large part in `numberFont`, the rest in `restFont`, both in `color`.
platform::AttributedText attributed(int32_t minutes, const platform::Font& numberFont, const platform::Font& restFont,
                                    const platform::Color& color);
// "%dMB", or "9999+MB" above 9999.
std::string flowText(int32_t megabytes);

}  // namespace minutes_text

namespace platform {
class View;
}

namespace minutes_text {

// The body of a minutes head (254 high) for the offset: the two line views scale with the
// avatar (s), the body slides up to 65 and then fills the shrinking head, and fades from
// offset 69; answers the fade (0 once below 0.1).
double layoutBody(platform::View& head, double yOffset, double shrinkDistance, double avatarScale, platform::View* body,
                  platform::View* lineA, platform::View* lineB);

}  // namespace minutes_text
