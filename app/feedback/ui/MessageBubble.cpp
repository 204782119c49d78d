/*
 * Works out how large a message's bubble and its row are before anything is drawn. sizeOfMessage
 * walks the text with the same unit widths, break limit and line height as
 * AbsMessageView::drawRect, so a change to the wrapping in one must be made in the other.
 * rowHeight then turns the bubble's height into the row's.
 */
#include "app/feedback/ui/MessageBubble.h"

#include <unordered_map>

#include "app/feedback/UMFeedbackMessage.h"
#include "app/uikit/ScreenMetrics.h"
#include "platform/base/Utf.h"
#include "platform/ui/TextMeasurer.h"

namespace MessageBubble {

platform::Font textFont() { return platform::Font::systemFont(16); }

double wrapWidth() { return screenWidth() - 121; }

double unitWidth(char16_t unit) {
    // One unit always measures the same in one font and box; the cache spares the text
    // engine a call per character and row.
    static std::unordered_map<char32_t, double> cache;
    const double w = wrapWidth();
    // The wrap width in whole points sits above the 16 bits of the unit, so another screen width
    // gets entries of its own.
    const char32_t key = (static_cast<char32_t>(w) << 16) | unit;
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    const std::string text = platform::text::fromUtf16(std::u16string(1, unit));
    const double width = platform::TextMeasurer::shared().sizeOfText(text, textFont(), w).width;
    cache.emplace(key, width);
    return width;
}

platform::Size sizeOfMessage(const UMFeedbackMessage& message) {
    if (!message.content.empty()) {
        const double w = wrapWidth();
        double x = kMargin, y = kMargin;
        bool wrapped = false;
        for (char16_t unit : platform::text::toUtf16(message.content)) {
            const double cw = unitWidth(unit);
            if (x > w - 16) {
                wrapped = true;
                x = kMargin;
                y += kLineHeight;
            }
            x += cw;
        }
        double width = wrapped ? w : x + kMargin;
        const double height = y + kLineHeight + kMargin;
        // A bubble is at least as wide as it is high: one line is 8 + 24 + 8 = 40 high, so a text
        // 10 points wide gives 40 x 40, not 26 x 40.
        if (width < height) width = height;
        return {width, height};
    }
    if (!message.imageName.empty()) {
        const platform::Size box = photoBox();
        return {box.width + 16, box.height + 16};
    }
    return {0, 0};
}

double rowHeight(double bubbleHeight, bool needShowTime) {
    // A one-line bubble of 40 gets the short row of 58; two lines make 64, so the row is 84, or
    // 112 with a time line.
    return (bubbleHeight > 43 ? bubbleHeight + 20 : kShortRowHeight) + (needShowTime ? kTimeLineHeight : 0);
}

platform::Size photoBox() { return {screenWidth() / 4.0, screenWidth() * 20.0 / 48.0}; }

}  // namespace MessageBubble
