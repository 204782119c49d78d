/*
 * Lays out and draws a text, plain or attributed, by way of the shared TextMeasurer. content picks
 * the attributed text when there is one, and measuring and drawing both start from it. drawRect
 * works out a rectangle centred by height and passes it to drawTextInRect, which adds the font
 * fit, highlight and disabled look through effectiveStyle.
 */
#include "platform/ui/Label.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/GraphicsContext.h"

namespace platform {

namespace {
TextStyle labelDefaults() {
    TextStyle s;
    s.font = Font::systemFont(17);
    s.lineBreakMode = LineBreakMode::TruncatingTail;
    s.numberOfLines = 1;
    return s;
}
}  // namespace

Label::Label() : style_(labelDefaults()) {
    setUserInteractionEnabled(false);
    setOpaque(false);
}

Label::Label(const Rect& frame) : View(frame), style_(labelDefaults()) {
    setUserInteractionEnabled(false);
    setOpaque(false);
}

std::string Label::describeContent() const { return describeText(content().string()); }

std::string Label::describeText(const std::string& text) {
    std::string escaped;
    for (char c : text) escaped += c == '\n' ? std::string("\\n") : std::string(1, c);
    return "text=\"" + escaped + "\"";
}

void Label::setText(const std::string& text) {
    text_ = text;
    attributed_.reset();
    setNeedsDisplay();
}

void Label::setAttributedText(std::optional<AttributedText> text) {
    attributed_ = std::move(text);
    // text_ follows the attributed string, so clearing that later leaves the same words as plain
    // text.
    if (attributed_) text_ = attributed_->string();
    setNeedsDisplay();
}

AttributedText Label::content() const { return attributed_ ? *attributed_ : AttributedText(text_); }

Font Label::fittedFont() const {
    Font f = style_.font;
    double width = bounds().size.width;
    if (!adjustsFont_ || style_.numberOfLines != 1 || width <= 0) return f;
    AttributedText text = content();
    double natural = TextMeasurer::shared().sizeOfText(text, style_).width;
    if (natural <= width) return f;
    double minSize = std::max(1.0, f.pointSize() * minimumScale_);
    // Estimates in half points, rounded down: 17 pt text 200 wide in a label 150 wide gives 17 *
    // 150 / 200 = 12.75, so 12.5. The loop then goes down by 0.5 until the text fits or minSize is
    // reached, where it may still be too wide.
    double size = std::max(minSize, std::floor(f.pointSize() * width / natural * 2) / 2);
    // Measure again: widths do not scale exactly with the size.
    TextStyle s = style_;
    while (size > minSize) {
        s.font = f.withSize(size);
        if (TextMeasurer::shared().sizeOfText(text, s).width <= width) break;
        size -= 0.5;
    }
    return f.withSize(std::max(size, minSize));
}

TextStyle Label::effectiveStyle() const {
    TextStyle s = style_;
    s.font = fittedFont();
    if (highlighted_ && highlightedColor_) s.color = *highlightedColor_;
    // Comes after the highlight, so that a disabled label dims whichever colour was chosen.
    if (!enabled_) s.color = s.color.withAlpha(s.color.alpha * 0.44);
    return s;
}

Rect Label::textRectForBounds(const Rect& bounds, int numberOfLines) const {
    TextStyle s = style_;
    s.numberOfLines = numberOfLines;
    Size size = TextMeasurer::shared().sizeOfText(content(), s, bounds.size.width);
    // Keeps the full width; the height is rounded up to a whole number but cut to the bounds.
    return {bounds.origin.x, bounds.origin.y, bounds.size.width, std::min(std::ceil(size.height), bounds.size.height)};
}

void Label::drawTextInRect(const Rect& rect) {
    GraphicsContext* ctx = GraphicsContext::current();
    if (!ctx) return;
    TextMeasurer::shared().drawText(*ctx, content(), effectiveStyle(), rect);
}

void Label::drawRect(const Rect&) {
    Rect b = bounds();
    // A line taller than the label (a large glyph in a small label) is centred on it and
    // cut at its bounds, as labels draw, rather than cut below its top part.
    TextStyle one = style_;
    one.numberOfLines = 1;
    double lineHeight = std::ceil(TextMeasurer::shared().sizeOfText(content(), one, b.size.width).height);
    if (lineHeight > b.size.height) {
        GraphicsContext* ctx = GraphicsContext::current();
        if (!ctx) return;
        ctx->saveGState();
        ctx->clipToRect(b);
        drawTextInRect({b.origin.x, b.origin.y + (b.size.height - lineHeight) / 2, b.size.width, lineHeight});
        ctx->restoreGState();
        return;
    }
    Rect r = textRectForBounds(b, style_.numberOfLines);
    // Vertically centred, as labels draw.
    r.origin.y = b.origin.y + (b.size.height - r.size.height) / 2;
    drawTextInRect(r);
}

Size Label::sizeThatFits(Size size) const {
    double width = size.width > 0 ? size.width : TextMeasurer::kUnbounded;
    // A single line does not wrap, so the offered width is ignored; otherwise a width of zero or
    // less means no limit.
    if (style_.numberOfLines == 1) width = TextMeasurer::kUnbounded;
    TextStyle s = style_;
    Size m = TextMeasurer::shared().sizeOfText(content(), s, width);
    // Rounded up, so that a frame of this size is not a fraction too small for the text.
    return {std::ceil(m.width), std::ceil(m.height)};
}

}  // namespace platform
