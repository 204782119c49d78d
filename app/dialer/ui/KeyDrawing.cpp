/*
 * Draws a key's text into the current graphics context, and does nothing when there is no context
 * or no text.
 */
#include "app/dialer/ui/KeyDrawing.h"

#include "platform/ui/Font.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/TextMeasurer.h"

void KeyDrawing::drawText(const std::string& text, double size, const platform::Color& color,
                          const platform::Rect& rect) {
    auto* ctx = platform::GraphicsContext::current();
    if (!ctx || text.empty()) return;
    platform::TextStyle style;
    // Without the named font the system font of the same size steps in, so the key keeps its text.
    style.font = platform::Font::fontWithName("Helvetica-Light", size).value_or(platform::Font::systemFont(size));
    style.color = color;
    style.alignment = platform::TextAlignment::Center;
    style.lineBreakMode = platform::LineBreakMode::Clip;
    style.numberOfLines = 1;
    platform::TextMeasurer::shared().drawText(*ctx, text, style, rect);
}
