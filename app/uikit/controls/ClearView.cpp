/*
 * Draws the stored key straight into the current graphics context instead of using a label.
 * Setting the section key stores it and asks for a redraw, and the next draw reads it back with
 * the fixed style and rectangle.
 */
#include "app/uikit/controls/ClearView.h"

#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/TextMeasurer.h"

void ClearView::setSectionKey(const std::string& key) {
    key_ = key;
    // The key is painted only in drawRect, so without this the old letter would stay on screen;
    // plain setKey does not ask for it.
    setNeedsDisplay();
}

platform::TextStyle ClearView::keyStyle() {
    platform::TextStyle s;
    s.font = platform::Font::systemFont(50);
    s.lineBreakMode = platform::LineBreakMode::TruncatingMiddle;
    s.alignment = platform::TextAlignment::Center;
    s.numberOfLines = 1;
    return s;
}

void ClearView::drawRect(const platform::Rect&) {
    auto* ctx = platform::GraphicsContext::current();
    if (!ctx) return;
    auto color = ZVDialerResourceManager::sharedManager().getResourceByStyle("ClearViewText_color", false).color;
    if (color) ctx->setFillColor(*color);
    platform::TextStyle s = keyStyle();
    // Reading the fill colour back from the context covers both cases: the skin's colour if it was
    // found, otherwise whatever the context already had.
    s.color = ctx->fillColor();
    platform::TextMeasurer::shared().drawText(*ctx, key_, s, keyRect());
}
