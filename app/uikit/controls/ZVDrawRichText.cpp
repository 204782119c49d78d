/*
 * Lays out and draws one line of text with its background and enlarged middle dot. planForRect
 * works out the rectangles, the text and the reported size without touching a context, and
 * drawElementRect paints that plan, so both agree on the size. The background has to be painted
 * first, or it would cover the dot and the text.
 */
#include "app/uikit/controls/ZVDrawRichText.h"

#include <algorithm>

#include "platform/foundation/Text.h"
#include "platform/ui/GraphicsContext.h"

using platform::Rect;
using platform::Size;

namespace {

double naturalWidth(const std::string& text, const platform::Font& font) {
    return platform::TextMeasurer::shared().sizeOfText(text, font).width;
}

// The size a one-line, tail-truncated draw of the text in that width reports.
Size drawnSize(const std::string& text, const platform::Font& font, double width) {
    Size natural = platform::TextMeasurer::shared().sizeOfText(text, font);
    // The inner max keeps the upper bound from falling below zero, which std::clamp requires. A
    // natural width of 80 in a width of 50 reports 50, and in a width of -5 it reports 0.
    return {std::clamp(natural.width, 0.0, std::max(width, 0.0)), natural.height};
}

}  // namespace

ZVDrawRichText::ZVDrawRichText(const std::optional<std::string>& text, const platform::Font& font,
                               std::optional<platform::Color> color, std::optional<platform::Color> bgColor)
    : str_(text), textColor_(color), bgColor_(bgColor), textFont_(font) {}

std::shared_ptr<ZVDrawRichText> ZVDrawRichText::initWithText(const std::optional<std::string>& text,
                                                             const platform::Font& font,
                                                             std::optional<platform::Color> color) {
    return std::make_shared<ZVDrawRichText>(text, font, color);
}

std::shared_ptr<ZVDrawRichText> ZVDrawRichText::initWithText(const std::optional<std::string>& text,
                                                             const platform::Font& font,
                                                             std::optional<platform::Color> color,
                                                             std::optional<platform::Color> bgColor) {
    return std::make_shared<ZVDrawRichText>(text, font, color, bgColor);
}

platform::Font ZVDrawRichText::dotFont() {
    return platform::Font::fontWithName("Helvetica-Light", 24).value_or(platform::Font::systemFont(24));
}

double ZVDrawRichText::minWidthOfContent() const { return str_ ? naturalWidth(*str_, textFont_) : 0; }

ZVDrawRichText::Plan ZVDrawRichText::planForRect(const Rect& rect) const {
    Plan plan;
    double x = rect.origin.x, y = rect.origin.y, w = rect.size.width, h = rect.size.height;
    // A background makes the run claim its full natural width, even beyond the rectangle given, so
    // the fill spans the whole text.
    if (bgColor_) {
        w = minWidthOfContent();
        plan.background = Rect{x, y, w, h};
    }
    if (isAlwaysShow()) w = minWidthOfContent();
    const std::string text = str_.value_or("");
    size_t dot = text.find(kMiddleDot);
    if (dot != std::string::npos) {
        double p = naturalWidth(text.substr(0, dot), textFont_);
        // The dot starts 2 points left of where the text before it ends, and 5.5 points higher
        // than the line. With x = 10, w = 100 and p = 30 it lies at x = 38 and is 70 wide; a p
        // above w gives a negative width, which the draw skips.
        plan.dot = Rect{x + p - 2, y - 5.5, w - p, h};
        plan.text = platform::text::replaceAll(text, kMiddleDot, " ");
    } else {
        plan.text = text;
    }
    plan.textRect = Rect{x, y, w, h};
    plan.size = drawnSize(plan.text, textFont_, w);
    return plan;
}

Size ZVDrawRichText::drawElementRect(const Rect& rect) {
    Plan plan = planForRect(rect);
    platform::GraphicsContext* ctx = platform::GraphicsContext::current();
    // Without a context nothing is painted, yet the caller still gets a size to lay out by.
    if (!ctx) return plan.size;
    platform::Color color = textColor_.value_or(platform::Color::blackColor());
    if (plan.background) {
        // Saving the state keeps the fill colour out of later drawing. The plan has a background
        // only when bgColor_ holds a value, so the dereference below is valid.
        ctx->saveGState();
        ctx->setFillColor(*bgColor_);
        ctx->fillRect(*plan.background);
        ctx->restoreGState();
    }
    platform::TextStyle style;
    style.font = textFont_;
    style.color = color;
    style.alignment = textAligment_;
    style.lineBreakMode = platform::LineBreakMode::TruncatingTail;
    style.numberOfLines = 1;
    auto& measurer = platform::TextMeasurer::shared();
    if (plan.dot && plan.dot->size.width > 0) {
        platform::TextStyle dotStyle = style;
        dotStyle.font = dotFont();
        measurer.drawText(*ctx, kMiddleDot, dotStyle, *plan.dot);
    }
    if (plan.textRect.size.width > 0) measurer.drawText(*ctx, plan.text, style, plan.textRect);
    return plan.size;
}
