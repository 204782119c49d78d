/*
 * Splits a vertical bar into equal slots, one per key, and tells the delegate which key a finger
 * is on. Touch down and moves map y through indexForY to report, which passes on a key only when
 * it differs from current_; lifting, cancelling or clear finishes the run through end. Drawing
 * uses the same slot_, so keys are painted where touches find them.
 */
#include "app/contactlist/ui/SectionIndexView.h"

#include <cmath>

#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/TextMeasurer.h"
#include "platform/ui/Touch.h"

const std::vector<std::string>& SectionIndexView::defaultKeys() {
    static const std::vector<std::string> keys{"♡", "#", "A", "B", "C", "D", "E", "F", "G", "H",
                                               "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R",
                                               "S", "T", "U", "V", "W", "X", "Y", "Z", "*"};
    return keys;
}

std::shared_ptr<SectionIndexView> SectionIndexView::initSectionIndexView(const platform::Rect& frame) {
    auto bar = std::make_shared<SectionIndexView>(frame);
    bar->setBackgroundColor(platform::Color::clearColor());
    bar->keys_ = defaultKeys();
    bar->slot_ = frame.size.height / static_cast<double>(bar->keys_.size());
    return bar;
}

// With 29 keys on a bar 435 high a slot is 15: y = 50 gives floor(3.33) = 3, the key "B". y = 435
// gives 29 and is held to 28, "*"; a negative y gives 0. An empty bar also gives 0, which report
// then rejects.
int SectionIndexView::indexForY(double y) const {
    if (keys_.empty() || slot_ <= 0) return 0;
    const double raw = std::floor(y / slot_);
    const int last = static_cast<int>(keys_.size()) - 1;
    if (raw < 0) return 0;
    if (raw > last) return last;
    return static_cast<int>(raw);
}

void SectionIndexView::report(int index) {
    // Dragging within one slot calls this many times; the comparison lets the delegate hear of the
    // key once.
    if (index == current_ || index < 0 || static_cast<size_t>(index) >= keys_.size()) return;
    current_ = index;
    if (auto d = delegate_.lock()) d->beginNavigateSection(keys_[static_cast<size_t>(index)]);
}

void SectionIndexView::touchesBegan(const platform::TouchList& touches, const platform::Event& event) {
    if (!touches.empty()) {
        report(indexForY(touches.front()->locationInView(this).y));
        if (auto d = delegate_.lock()) d->addClearView();
        setNeedsDisplay();
    }
    platform::View::touchesBegan(touches, event);
}

void SectionIndexView::touchesMoved(const platform::TouchList& touches, const platform::Event& event) {
    if (touches.empty()) return;
    const double y = touches.front()->locationInView(this).y;
    if (y < 0 || y > frame().size.height) return;  // off the bar: nothing at all
    report(indexForY(y));
    platform::View::touchesMoved(touches, event);
}

void SectionIndexView::end() {
    // -1 matches no key, so the next touch reports even the key that was chosen last.
    current_ = -1;
    if (auto d = delegate_.lock()) d->endNavigateSection();
    setNeedsDisplay();
}

void SectionIndexView::touchesEnded(const platform::TouchList& touches, const platform::Event& event) {
    end();
    platform::View::touchesEnded(touches, event);
}

void SectionIndexView::touchesCancelled(const platform::TouchList& touches, const platform::Event& event) {
    end();
    platform::View::touchesCancelled(touches, event);
}

void SectionIndexView::clear() { end(); }

void SectionIndexView::drawRect(const platform::Rect&) {
    auto* ctx = platform::GraphicsContext::current();
    if (!ctx) return;
    platform::TextStyle style;
    style.font = platform::Font::systemFont(kFontSize);
    // A skin without this colour falls back to grey.
    style.color = ZVDialerResourceManager::sharedManager()
                      .getResourceByStyle("SectionIndexView_character_color", false)
                      .color.value_or(platform::Color::grayColor());
    style.alignment = platform::TextAlignment::Center;
    style.lineBreakMode = platform::LineBreakMode::TruncatingMiddle;
    style.numberOfLines = 1;
    auto& measurer = platform::TextMeasurer::shared();
    for (size_t i = 0; i < keys_.size(); ++i)
        measurer.drawText(*ctx, keys_[i], style, {2, static_cast<double>(i) * slot_, kKeyWidth, slot_});
}
