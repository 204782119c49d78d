#include "platform/ui/TextView.h"

#include <algorithm>

#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Touch.h"

namespace platform {

TextView::~TextView() {
    if (editing_) Keyboard::shared().hide();
}

void TextView::setText(const std::string& text) {
    text_ = text;
    selection_ = {text::utf16Length(text_), 0};
    updateContentSize();
    setNeedsDisplay();
}

void TextView::setFont(const Font& f) {
    style_.font = f;
    updateContentSize();
    setNeedsDisplay();
}

void TextView::setEditable(bool e) {
    editable_ = e;
    if (!e && isFirstResponder()) resignFirstResponder();
}

void TextView::setTextDelegate(std::weak_ptr<TextViewDelegate> d) {
    textDelegate_ = d;
    setDelegate(std::weak_ptr<ScrollViewDelegate>(d));
}

void TextView::setSelectedRange(text::Range r) {
    size_t n = text::utf16Length(text_);
    r.location = std::min(r.location, n);
    r.length = std::min(r.length, n - r.location);
    selection_ = r;
}

void TextView::updateContentSize() {
    double w = std::max(0.0, bounds().size.width - 2 * kInset);
    Size s = TextMeasurer::shared().sizeOfText(text_, style_, w);
    setContentSize({bounds().size.width, s.height + 2 * kInset});
}

bool TextView::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    if (!editable_) return false;
    if (auto d = textDelegate(); d && !d->textViewShouldBeginEditing(*this)) return false;
    KeyboardHandOver handOver;
    return ScrollView::becomeFirstResponder();
}

bool TextView::resignFirstResponder() {
    if (!isFirstResponder()) return true;
    if (auto d = textDelegate(); d && !d->textViewShouldEndEditing(*this)) return false;
    return ScrollView::resignFirstResponder();
}

void TextView::didBecomeFirstResponder() {
    editing_ = true;
    Keyboard::shared().show(keyboardType_);
    if (auto d = textDelegate()) d->textViewDidBeginEditing(*this);
}

void TextView::didResignFirstResponder() {
    editing_ = false;
    Keyboard::shared().hide();
    if (auto d = textDelegate()) d->textViewDidEndEditing(*this);
}

void TextView::replace(text::Range range, const std::string& with) {
    if (auto d = textDelegate(); d && !d->textViewShouldChangeTextInRange(*this, range, with)) return;
    std::u16string units = text::toUtf16(text_);
    units.replace(range.location, range.length, text::toUtf16(with));
    text_ = text::fromUtf16(units);
    selection_ = {range.location + text::utf16Length(with), 0};
    updateContentSize();
    setNeedsDisplay();
    if (auto d = textDelegate()) d->textViewDidChange(*this);
}

void TextView::insertText(const std::string& text) {
    if (!isFirstResponder()) return;
    setSelectedRange(selection_);
    replace(selection_, text);
}

void TextView::deleteBackward() {
    if (!isFirstResponder()) return;
    setSelectedRange(selection_);
    text::Range r = selection_;
    if (r.length == 0) {
        if (r.location == 0) return;
        std::u16string units = text::toUtf16(text_);
        size_t n = (units[r.location - 1] >= 0xDC00 && units[r.location - 1] <= 0xDFFF && r.location >= 2) ? 2 : 1;
        r = {r.location - n, n};
    }
    replace(r, "");
}

void TextView::touchesEnded(const TouchList& touches, const Event& event) {
    if (editable_ && !isFirstResponder()) {
        becomeFirstResponder();
        return;
    }
    ScrollView::touchesEnded(touches, event);
}

void TextView::drawRect(const Rect&) {
    GraphicsContext* ctx = GraphicsContext::current();
    if (!ctx || text_.empty()) return;
    Rect b = bounds();
    TextMeasurer::shared().drawText(*ctx, text_, style_,
                                    {kInset, kInset, std::max(0.0, b.size.width - 2 * kInset), contentSize().height});
}

}  // namespace platform
