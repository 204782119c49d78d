/*
 * Edits a UTF-8 text whose selection counts UTF-16 units, and keeps a table of its laid-out lines
 * so that a key press or a redraw need not lay out a long text whole. Keys go from insertText or
 * deleteBackward to replace: the delegate may refuse, byteAt turns units into bytes, the text
 * changes, and layOutEdit patches the table before the content size is set from it. The table
 * holds for one width only, linesWidth_, so updateContentSize and drawRect compare it with the
 * current width before they use the lines.
 */
#include "platform/ui/TextView.h"

#include <algorithm>

#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Touch.h"

namespace platform {

TextView::~TextView() {
    if (editing_) Keyboard::shared().hide();
}

namespace {

// Ill-formed UTF-8 is kept as U+FFFD, so that byte and unit positions always agree.
std::string wellFormed(const std::string& s) { return text::isValidUtf8(s) ? s : text::fromUtf16(text::toUtf16(s)); }

}  // namespace

void TextView::setText(const std::string& text) {
    text_ = wellFormed(text);
    units_ = text::utf16Length(text_);
    // The old pair describes the old text; zero units at byte zero holds for any text.
    markUnits_ = markByte_ = 0;
    selection_ = {units_, 0};
    layOutAll();
    updateContentSize();
    setNeedsDisplay();
}

void TextView::setFont(const Font& f) {
    style_.font = f;
    // Unlike colour or alignment, a font changes the breaks and heights, so the table must be
    // rebuilt before the content size is read from it.
    layOutAll();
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
    size_t n = units_;
    // The location is clamped first so that n - location cannot wrap below zero: with 5 units, {7,
    // 3} becomes {5, 0} and {3, 9} becomes {3, 2}.
    r.location = std::min(r.location, n);
    r.length = std::min(r.length, n - r.location);
    selection_ = r;
}

double TextView::layoutWidth() const { return std::max(0.0, bounds().size.width - 2 * kInset); }

std::vector<TextMeasurer::Line> TextView::layOut(size_t begin, size_t end) const {
    std::vector<TextMeasurer::Line> out;
    double w = layoutWidth();
    for (size_t p = begin;;) {
        size_t q = std::min(text_.find('\n', p), end);
        auto lines = TextMeasurer::shared().linesOf(text_, p, q, style_, w);
        out.insert(out.end(), lines.begin(), lines.end());
        // A line break right before end still yields one more, empty paragraph: "a\n" is laid out
        // as [0, 1) and then [2, 2).
        if (q >= end) break;
        p = q + 1;
    }
    return out;
}

void TextView::layOutAll() {
    linesWidth_ = layoutWidth();
    lines_.clear();
    if (!text_.empty()) lines_ = layOut(0, TextMeasurer::shownBytes(text_));
    linesHeight_ = 0;
    for (const auto& l : lines_) linesHeight_ += l.height;
}

void TextView::layOutEdit(size_t at, size_t removed, size_t inserted) {
    // text_ already holds the edit here, so the old size is found by undoing it.
    size_t oldSize = text_.size() + removed - inserted;
    if (text_.empty() || lines_.empty() || layoutWidth() != linesWidth_) return layOutAll();
    // The lines before the one above the edited line's keep their breaks; the edited
    // paragraph is laid out again from there, and the lines after it move by the bytes
    // added. Past the shown length the rest of the shown text is laid out again.
    bool cut = oldSize > TextMeasurer::kMostShownBytes || text_.size() > TextMeasurer::kMostShownBytes;
    size_t newEnd = cut ? TextMeasurer::shownBytes(text_) : std::min(text_.find('\n', at + inserted), text_.size());
    // The table still has offsets from before the edit. Typing x at byte 1 of "ab\ncd" gives
    // newEnd 3 and oldEnd 2, so the line that started at 3 keeps its breaks and moves to 4.
    size_t oldEnd = cut ? std::string::npos : newEnd + removed - inserted;
    auto startsAfter = [](size_t pos, const TextMeasurer::Line& l) { return pos < l.start; };
    size_t holding =
        static_cast<size_t>(std::upper_bound(lines_.begin(), lines_.end(), at, startsAfter) - lines_.begin());
    size_t first = holding >= 3 ? holding - 3 : 0;
    size_t begin = lines_[first].start;
    if (begin > newEnd) return layOutAll();
    auto last = oldEnd == std::string::npos ? lines_.end()
                                            : std::upper_bound(lines_.begin(), lines_.end(), oldEnd, startsAfter);
    for (auto it = last; it != lines_.end(); ++it) it->start = it->start + inserted - removed;
    auto fresh = layOut(begin, newEnd);
    auto at0 = lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(first), last);
    lines_.insert(at0, fresh.begin(), fresh.end());
    linesHeight_ = 0;
    for (const auto& l : lines_) linesHeight_ += l.height;
}

// Walks from the mark when the target is not before it, else from the start of the text, and
// leaves the mark where it stopped. A target inside a surrogate pair stops before the character:
// in "a😀b", unit 2 gives byte 1 and markUnits_ 1.
size_t TextView::byteAt(size_t units) {
    size_t u = 0, b = 0;
    if (units >= markUnits_ && markByte_ <= text_.size()) u = markUnits_, b = markByte_;
    while (u < units && b < text_.size()) {
        size_t next = b;
        char32_t cp = text::decodeUtf8(text_, next);
        size_t n = cp > 0xFFFF ? 2 : 1;
        if (u + n > units) break;
        u += n;
        b = next;
    }
    markUnits_ = u;
    markByte_ = b;
    return b;
}

void TextView::updateContentSize() {
    if (layoutWidth() != linesWidth_) layOutAll();
    setContentSize({bounds().size.width, linesHeight_ + 2 * kInset});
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
    std::string ins = wellFormed(with);
    // The units actually reached are read from the mark, which the next byteAt call moves. Using
    // them instead of the requested range keeps units_ right when an end falls inside a pair.
    size_t b0 = byteAt(range.location), u0 = markUnits_;
    size_t b1 = byteAt(range.location + range.length), u1 = markUnits_;
    text_.replace(b0, b1 - b0, ins);
    size_t insUnits = text::utf16Length(ins);
    units_ = units_ - (u1 - u0) + insUnits;
    selection_ = {u0 + insUnits, 0};
    // The mark still stands at the old end of the range, which the edit has made stale; the caret
    // is a known pair in the new text.
    markUnits_ = selection_.location;
    markByte_ = b0 + ins.size();
    layOutEdit(b0, b1 - b0, ins.size());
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
        size_t b = byteAt(r.location), k = b;
        // Steps back over UTF-8 continuation bytes to the character's first byte. In "a😀" with the
        // caret at unit 3, b is 5 and k ends at 1, so four bytes mean two units and the range is
        // {1, 2}.
        while (k > 0 && (static_cast<unsigned char>(text_[--k]) & 0xC0) == 0x80) {}
        size_t n = b - k == 4 && r.location >= 2 ? 2 : 1;  // a character beyond U+FFFF is two units
        r = {r.location - n, n};
    }
    replace(r, "");
}

void TextView::touchesEnded(const TouchList& touches, const Event& event) {
    // The touch that starts editing is used up here and does not reach the scroll view.
    if (editable_ && !isFirstResponder()) {
        becomeFirstResponder();
        return;
    }
    ScrollView::touchesEnded(touches, event);
}

void TextView::drawRect(const Rect&) {
    GraphicsContext* ctx = GraphicsContext::current();
    if (!ctx || text_.empty()) return;
    if (layoutWidth() != linesWidth_) layOutAll();
    Rect b = bounds();
    double w = linesWidth_;
    Rect clip{kInset, kInset, w, std::min(linesHeight_, contentSize().height)};
    double top = b.origin.y, bottom = b.origin.y + b.size.height;
    // Only the lines in sight are drawn, each run of them laid out from one of its
    // paragraph's line starts.
    size_t first = lines_.size(), last = 0;
    double y = kInset, firstY = 0;
    for (size_t i = 0; i < lines_.size() && y < bottom; ++i) {
        if (y + lines_[i].height > top && first == lines_.size()) first = i, firstY = y;
        last = i;
        y += lines_[i].height;
    }
    if (first == lines_.size()) return;
    // A line on each side as well: ink may reach past a line's box into the one in sight,
    // and a justified line is laid out as the paragraph's last line only if it is one.
    if (first > 0) firstY -= lines_[--first].height;
    last = std::min(last + 1, lines_.size() - 1);
    y = firstY;
    double runY = y;
    size_t runStart = first;
    // Lines are gathered into one drawLines call per paragraph. Wrapped lines adjoin, while a line
    // break leaves a byte between them: after a line of bytes 0 to 4, a start of 5 continues the
    // run and 6 ends it.
    for (size_t i = first; i <= last; ++i) {
        const auto& l = lines_[i];
        y += l.height;
        if (i < last && lines_[i + 1].start == l.start + l.length) continue;  // same paragraph
        TextMeasurer::shared().drawLines(*ctx, text_, lines_[runStart].start, l.start + l.length, style_, w,
                                         {kInset, runY}, clip);
        runStart = i + 1;
        runY = y;
    }
}

}  // namespace platform
