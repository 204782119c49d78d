/*
 * Draws a row of elements from left to right, each starting where the last drawn one ended. Every
 * pass rebuilds the record of what was placed where.
 */
#include "app/uikit/ZVRichLabel.h"

void ZVRichLabel::setElements(ZVRichElements elements) {
    elements_ = std::move(elements);
    setNeedsDisplay();
}

void ZVRichLabel::drawRect(const platform::Rect& rect) { drawElementRect(rect); }

double ZVRichLabel::minWidthOfContent() const {
    double width = 0;
    for (const auto& e : elements_)
        if (e && e->isAlwaysShow()) width += e->minWidthOfContent();
    return width;
}

platform::Size ZVRichLabel::drawElementRect(const platform::Rect& rect) {
    lastLayout_.clear();
    double remaining = rect.size.width - minWidthOfContent();
    double advance = 0, pen = rect.origin.x;
    for (size_t i = 0; i < elements_.size(); ++i) {
        pen += advance;
        remaining -= advance;
        advance = 0;
        const auto& e = elements_[i];
        // An optional element is left out once no room remains, while an always-shown one is drawn
        // even then. A skipped element leaves advance at 0, so it takes no width.
        if (!e || !(remaining > 0 || e->isAlwaysShow())) continue;
        platform::Rect place{pen, rect.origin.y, remaining, rect.size.height};
        platform::Size used = e->drawElementRect(place);
        advance = used.width;
        lastLayout_.push_back({i, place, used});
    }
    return {remaining, rect.size.height};
}
