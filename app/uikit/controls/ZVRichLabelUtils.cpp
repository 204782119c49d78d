/*
 * Splits a string into consecutive runs, each in either the normal or the highlight colour, and
 * returns them in reading order. Both highlight builders measure the text in UTF-16 units, clamp
 * the ranges to that length and pass each slice to one helper. They treat a missing text as an
 * empty one, while the default builder hands it on unchanged.
 */
#include "app/uikit/controls/ZVRichLabelUtils.h"

#include <algorithm>

#include "app/uikit/controls/ZVDrawRichText.h"

using platform::text::Range;

namespace ZVRichLabelUtils {

namespace {

std::shared_ptr<ZVDrawRichDelegate> run(const std::string& text, size_t from, size_t to, Color color,
                                        const platform::Font& font) {
    return ZVDrawRichText::initWithText(platform::text::substring(text, from, to > from ? to - from : 0), font, color);
}

}  // namespace

ZVRichElements createDefaultElements(const std::optional<std::string>& text, Color textColor,
                                     const platform::Font& font) {
    return {ZVDrawRichText::initWithText(text, font, textColor)};
}

ZVRichElements createNumberHighlightElements(const std::optional<std::string>& text, Color textColor, Color htTextColor,
                                             const platform::Font& font, Range highlight) {
    const std::string s = text.value_or("");
    const size_t length = platform::text::utf16Length(s);
    // The length is capped by the room left after the start, so the sum cannot overflow on a huge
    // length. For "138" with location 7 and length 2, start and end both become 3.
    const size_t l = std::min(highlight.location, length);
    const size_t end = std::min(length, l + std::min(highlight.length, length - l));
    ZVRichElements out;
    if (l > 0) out.push_back(run(s, 0, l, textColor, font));
    out.push_back(run(s, l, end, htTextColor, font));
    if (end < length) out.push_back(run(s, end, length, textColor, font));
    return out;
}

std::vector<Range> rangeArray(const std::vector<int32_t>& numbers) {
    std::vector<Range> ranges;
    for (size_t i = 0; i + 1 < numbers.size(); i += 2) {
        if (numbers[i] < 0 || numbers[i + 1] < 0) continue;
        ranges.push_back({size_t(numbers[i]), size_t(numbers[i + 1])});
    }
    // Sorting lets the builder walk the text once; the stable sort keeps pairs with the same
    // location in list order.
    std::stable_sort(ranges.begin(), ranges.end(),
                     [](const Range& a, const Range& b) { return a.location < b.location; });
    return ranges;
}

ZVRichElements createHighlightElements(const std::optional<std::string>& text, Color textColor, Color htTextColor,
                                       const platform::Font& font, const std::vector<int32_t>& highlight) {
    const std::string s = text.value_or("");
    const size_t length = platform::text::utf16Length(s);
    ZVRichElements out;
    size_t end = 0;
    for (const Range& r : rangeArray(highlight)) {
        size_t from = std::min(r.location, length);
        size_t to = std::min(length, from + std::min(r.length, length - from));
        // With {1, 3, 2, 3} on "abcdef" the second hit starts at 2, before the first one's end at
        // 4, so no normal run goes between them.
        if (end < from) out.push_back(run(s, end, from, textColor, font));
        out.push_back(run(s, from, to, htTextColor, font));
        end = to;
    }
    if (end < length) out.push_back(run(s, end, length, textColor, font));
    return out;
}

}  // namespace ZVRichLabelUtils
