/*
 * Places runs from left to right within a rectangle, drawing each as it goes and recording where
 * it went. A direct draw and a draw as a run of another label share drawElementRect.
 */
#include "app/uikit/controls/ZVRichLabel.h"

#include "app/uikit/controls/ZVDrawRichText.h"

void ZVRichLabel::setElements(ZVRichElements elements) {
    elements_ = std::move(elements);
    setNeedsDisplay();
}

void ZVRichLabel::drawRect(const platform::Rect& rect) { drawElementRect(rect); }

namespace {
// Nested labels are followed in place, which keeps the reading order; other kinds of run add
// nothing.
void appendRunTexts(const ZVRichElements& elements, std::string& out) {
    for (const auto& e : elements) {
        if (auto text = std::dynamic_pointer_cast<ZVDrawRichText>(e)) {
            if (text->str()) out += *text->str();
        } else if (auto label = std::dynamic_pointer_cast<ZVRichLabel>(e)) {
            appendRunTexts(label->elements(), out);
        }
    }
}
}  // namespace

std::string ZVRichLabel::describeContent() const {
    std::string text;
    appendRunTexts(elements_, text);
    return describeText(text);
}

double ZVRichLabel::minWidthOfContent() const {
    double width = 0;
    for (const auto& e : elements_)
        if (e && e->isAlwaysShow()) width += e->minWidthOfContent();
    return width;
}

platform::Size ZVRichLabel::drawElementRect(const platform::Rect& rect) {
    lastLayout_.clear();
    // In a width of 100 with an always-shown run of 30 at the end, a plain text of 90 is offered
    // 70 and cut to it; the other then starts at 70 and still fits.
    double remaining = rect.size.width - minWidthOfContent();
    double advance = 0, pen = rect.origin.x;
    for (size_t i = 0; i < elements_.size(); ++i) {
        pen += advance;
        remaining -= advance;
        // Cleared before a run may be skipped, or the next pass would move the pen by the same
        // width again.
        advance = 0;
        const auto& e = elements_[i];
        if (!e || !(remaining > 0 || e->isAlwaysShow())) continue;
        platform::Rect place{pen, rect.origin.y, remaining, rect.size.height};
        platform::Size used = e->drawElementRect(place);
        advance = used.width;
        lastLayout_.push_back({i, place, used});
    }
    return {remaining, rect.size.height};
}
