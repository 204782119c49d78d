/*
 * Prepares the balance texts, with the number larger than the words after it, and lays out the
 * shrinking body that both logged-in heads share.
 */
#include "app/account/ui/centre/MinutesText.h"

#include <string>

#include "platform/foundation/Localization.h"

namespace minutes_text {

namespace {

// The text's first n code points, as bytes.
size_t prefixBytes(const std::string& text, int n) {
    // Bytes of the form 10xxxxxx continue a UTF-8 character, so a cut never falls inside one: two
    // code points of "9分" give 1 + 3 = 4 bytes.
    size_t i = 0;
    for (int count = 0; count < n && i < text.size(); ++count) {
        ++i;
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
    }
    return i;
}

// The format with its first integer conversion replaced by the number.
std::string formatMinutes(const std::string& format, int32_t minutes) {
    std::string out = format;
    const auto at = out.find("%d");
    if (at != std::string::npos) out.replace(at, 2, std::to_string(minutes));
    return out;
}

}  // namespace

int largeCharacters(int32_t minutes) {
    if (minutes > 9999) return 6;
    int k = 0;
    // Widened to 64 bits because the lowest int32_t has no positive counterpart. 120 gives 3, 0
    // gives 1, and -45 gives 3 with its sign.
    for (int64_t m = minutes < 0 ? -static_cast<int64_t>(minutes) : minutes; m / 10 != 0; m /= 10) ++k;
    // A negative balance keeps its sign with the digits.
    return k + 1 + (minutes < 0 ? 1 : 0);
}

platform::AttributedText attributed(int32_t minutes, const platform::Font& numberFont, const platform::Font& restFont,
                                    const platform::Color& color) {
    const std::string text = minutes > 9999 ? platform::L("personal_center_9999_left_minutes")
                                            : formatMinutes(platform::L("personal_center_left_minutes"), minutes);
    // Counts from the start of the text, so the enlarged part fits the number only where the
    // wording begins with it.
    const size_t split = prefixBytes(text, largeCharacters(minutes));
    platform::AttributedText out;
    out.runs.push_back({text.substr(0, split), numberFont, color, false});
    if (split < text.size()) out.runs.push_back({text.substr(split), restFont, color, false});
    return out;
}

std::string flowText(int32_t megabytes) { return megabytes > 9999 ? "9999+MB" : std::to_string(megabytes) + "MB"; }

}  // namespace minutes_text

#include <algorithm>

#include "platform/ui/View.h"

namespace minutes_text {

// Until y reaches 97 the body slides up at its full 92 points: y 50 puts it at 112 in a head 204
// high. After that it stays at 65 and takes the head's height.
double layoutBody(platform::View& head, double yOffset, double shrinkDistance, double avatarScale, platform::View* body,
                  platform::View* lineA, platform::View* lineB) {
    // The inner max keeps the upper bound from going below 0, which std::clamp does not allow.
    const double y = std::clamp(yOffset, 0.0, std::max(0.0, shrinkDistance));
    for (auto* line : {lineA, lineB})
        if (line) line->setTransform(platform::AffineTransform::scale(avatarScale, avatarScale));
    const double width = head.frame().size.width;
    const double top = std::max(162 - y, 65.0);
    const double height = 254 - y;
    // The exact comparison holds because std::max returns the literal 65 itself once the stop is
    // reached.
    if (body) body->setFrame({0, top, width, top == 65 ? height : 92});
    head.setFrame({0, 0, width, height});
    double a = 1 - (y - 69) / 92;
    if (a < 0.1) a = 0;
    if (body) body->setAlpha(std::clamp(a, 0.0, 1.0));
    return a;
}

}  // namespace minutes_text
