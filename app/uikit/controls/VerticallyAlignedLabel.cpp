/*
 * Places text vertically by adjusting the rectangle it is drawn in. drawRect passes the bounds to
 * drawTextInRect, which gets the placed rectangle from textRectForBounds and gives it to the base
 * label to draw.
 */
#include "app/uikit/controls/VerticallyAlignedLabel.h"

VerticallyAlignedLabel::VerticallyAlignedLabel(const platform::Rect& frame) : platform::Label(frame) {
    setLineBreakMode(platform::LineBreakMode::TruncatingTail);
    setNumberOfLines(0);
    setFont(platform::Font::systemFont(14));
    setBackgroundColor(platform::Color::clearColor());
    setTextColor(platform::Color::rgba(60 / 255.0, 64 / 255.0, 69 / 255.0, 1));
    setTextAlignment(platform::TextAlignment::Left);
}

void VerticallyAlignedLabel::setVerticalAlignment(int alignment) {
    verticalAlignment_ = alignment;
    // The placement is worked out while drawing, so a new alignment shows only after a redraw.
    setNeedsDisplay();
}

// The base label supplies the size and x; only y is changed. Text 30 high in bounds 100 high
// starts at 0 for top, 35 for middle and 70 for bottom, counted from the bounds' origin.
platform::Rect VerticallyAlignedLabel::textRectForBounds(const platform::Rect& bounds, int numberOfLines) const {
    platform::Rect r = platform::Label::textRectForBounds(bounds, numberOfLines);
    switch (verticalAlignment_) {
    case VerticalAlignmentTop: r.origin.y = bounds.origin.y; break;
    case VerticalAlignmentBottom: r.origin.y = bounds.origin.y + bounds.size.height - r.size.height; break;
    default: r.origin.y = bounds.origin.y + (bounds.size.height - r.size.height) / 2.0; break;
    }
    return r;
}

void VerticallyAlignedLabel::drawTextInRect(const platform::Rect& rect) {
    platform::Label::drawTextInRect(textRectForBounds(rect, numberOfLines()));
}

// The base label centres the text itself; here the placement is textRectForBounds's.
void VerticallyAlignedLabel::drawRect(const platform::Rect&) { drawTextInRect(bounds()); }
