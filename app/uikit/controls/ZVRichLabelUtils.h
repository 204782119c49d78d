#pragma once
// Cuts a text into rich-label runs around highlighted ranges (UTF-16 units, as the search
// reports them). Ranges reaching past the text are cut at its end.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/uikit/controls/ZVDrawRichDelegate.h"
#include "platform/base/Utf.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"

namespace ZVRichLabelUtils {

using Color = std::optional<platform::Color>;

// One run for the whole text.
ZVRichElements createDefaultElements(const std::optional<std::string>& text, Color textColor,
                                     const platform::Font& font);
// Up to three runs: before, the range (always, even when empty), after.
ZVRichElements createNumberHighlightElements(const std::optional<std::string>& text, Color textColor, Color htTextColor,
                                             const platform::Font& font, platform::text::Range highlight);
// Runs for several ranges given as (location, length) pairs, sorted by location; a range
// that overlaps the one before repeats the shared characters.
ZVRichElements createHighlightElements(const std::optional<std::string>& text, Color textColor, Color htTextColor,
                                       const platform::Font& font, const std::vector<int32_t>& highlight);
// The list read pair by pair into ranges, sorted by location. An odd last number (a location
// without a length) is ignored, and so is a pair with a negative number.
std::vector<platform::text::Range> rangeArray(const std::vector<int32_t>& numbers);

}  // namespace ZVRichLabelUtils
