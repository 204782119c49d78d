/*
 * Keeps a line of text, its selection and the editing state in step. Typing, backspace, cut,
 * delete and paste all go through replace, which asks the delegate, edits the text, moves the
 * caret and runs the change handlers; setText bypasses both delegate and handlers. The editing
 * flag follows the two first responder callbacks, which also show and hide the keyboard.
 */
#include "platform/ui/TextField.h"

#include <algorithm>

#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/Touch.h"

namespace platform {

namespace {
// Callers pass the UTF-16 length, so a character stored as a surrogate pair shows as two bullets.
std::string bullets(size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s += "\u2022";
    return s;
}
}  // namespace

TextField::TextField() : TextField(Rect{}) {}

TextField::TextField(const Rect& frame) : View(frame) {
    // With one line and Clip, TextMeasurer sets no layout width, so long text is cut at the edge
    // instead of wrapping.
    style_.numberOfLines = 1;
    style_.lineBreakMode = LineBreakMode::Clip;
    setBackgroundColor(Color::clearColor());
    setOpaque(false);
}

TextField::~TextField() {
    if (editing_) Keyboard::shared().hide();
}

std::string TextField::describeContent() const {
    // A secure field's description shows bullets, so its text does not leak into the output.
    std::string s = "text=\"" + (secure_ ? bullets(text::utf16Length(text_)) : text_) + "\"";
    if (!placeholder_.empty()) s += " placeholder=\"" + placeholder_ + "\"";
    if (editing_) s += " editing";
    return s;
}

void TextField::setText(const std::string& text) {
    text_ = text;
    size_t end = text::utf16Length(text_);
    selection_ = {end, 0};
    setNeedsDisplay();
}

void TextField::setEnabled(bool e) {
    enabled_ = e;
    if (!e && isFirstResponder()) resignFirstResponder();
    setNeedsDisplay();
}

void TextField::setLeftView(std::shared_ptr<View> v) {
    if (leftView_) leftView_->removeFromSuperview();
    leftView_ = std::move(v);
    if (leftView_) addSubview(leftView_);
    setNeedsLayout();
}

void TextField::setRightView(std::shared_ptr<View> v) {
    if (rightView_) rightView_->removeFromSuperview();
    rightView_ = std::move(v);
    if (rightView_) addSubview(rightView_);
    setNeedsLayout();
}

void TextField::layoutSubviews() {
    Rect b = bounds();
    if (leftView_) {
        Size s = leftView_->bounds().size;
        // Keeps the view's own size and centres it vertically: a view 20 high in a field 40 high
        // gets y = 10.
        leftView_->setFrame({0, (b.size.height - s.height) / 2, s.width, s.height});
    }
    if (rightView_) {
        Size s = rightView_->bounds().size;
        rightView_->setFrame({b.size.width - s.width, (b.size.height - s.height) / 2, s.width, s.height});
    }
}

int TextField::addEditingChangedHandler(Handler h) {
    handlers_.emplace_back(nextToken_, std::move(h));
    // Tokens start at 1 and count up, so removing one handler does not make its token available to
    // another.
    return nextToken_++;
}

void TextField::removeEditingChangedHandler(int token) {
    std::erase_if(handlers_, [token](const auto& p) { return p.first == token; });
}

void TextField::editingChanged() {
    setNeedsDisplay();
    auto handlers = handlers_;  // a handler may remove itself
    for (auto& [token, h] : handlers) h(*this);
}

void TextField::setSelectedRange(text::Range r) {
    size_t n = text::utf16Length(text_);
    // The location is clamped first, so the unsigned subtraction below cannot wrap. In a text of 5
    // units, {3, 10} becomes {3, 2} and {9, 1} becomes {5, 0}.
    r.location = std::min(r.location, n);
    r.length = std::min(r.length, n - r.location);
    selection_ = r;
}

bool TextField::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    if (!enabled_) return false;
    if (auto d = delegate(); d && !d->textFieldShouldBeginEditing(*this)) return false;
    // Stays in scope until the base class call returns, so it spans the whole change of responder.
    KeyboardHandOver handOver;
    return View::becomeFirstResponder();
}

bool TextField::resignFirstResponder() {
    if (!isFirstResponder()) return true;
    if (auto d = delegate(); d && !d->textFieldShouldEndEditing(*this)) return false;
    return View::resignFirstResponder();
}

void TextField::didBecomeFirstResponder() {
    editing_ = true;
    // Goes through setText, so this clearing neither asks the delegate nor runs the change
    // handlers.
    if (clearsOnBegin_ && !text_.empty()) setText("");
    Keyboard::shared().show(keyboardType_);
    setNeedsDisplay();
    if (auto d = delegate()) d->textFieldDidBeginEditing(*this);
}

void TextField::didResignFirstResponder() {
    // Cleared before the delegate is told, so isEditing is already false inside
    // textFieldDidEndEditing.
    editing_ = false;
    Keyboard::shared().hide();
    setNeedsDisplay();
    if (auto d = delegate()) d->textFieldDidEndEditing(*this);
}

// The range must start within the text, or the UTF-16 string's replace throws. Replacing {1, 3} of
// "hello" with "ipp" gives "hippo" and puts the caret at 1 + 3 = 4. On refusal the text and
// selection are left as they were and no handler runs.
bool TextField::replace(text::Range range, const std::string& with) {
    if (auto d = delegate(); d && !d->textFieldShouldChangeCharactersInRange(*this, range, with)) return false;
    std::u16string units = text::toUtf16(text_);
    units.replace(range.location, range.length, text::toUtf16(with));
    text_ = text::fromUtf16(units);
    selection_ = {range.location + text::utf16Length(with), 0};
    editingChanged();
    return true;
}

void TextField::insertText(const std::string& text) {
    if (!editing_) return;
    setSelectedRange(selection_);  // keep it inside the text
    replace(selection_, text);
}

void TextField::deleteBackward() {
    if (!editing_) return;
    setSelectedRange(selection_);
    text::Range r = selection_;
    if (r.length == 0) {
        // At the start of the text there is nothing to delete, and the delegate is not asked.
        if (r.location == 0) return;
        std::u16string units = text::toUtf16(text_);
        size_t n = 1;
        char16_t c = units[r.location - 1];
        // A low surrogate is the second half of a pair, and both halves must go together. For "a"
        // followed by U+1F600 with the caret at 3, the range becomes {1, 2}.
        if (c >= 0xDC00 && c <= 0xDFFF && r.location >= 2) n = 2;
        r = {r.location - n, n};
    }
    replace(r, "");
}

void TextField::returnKeyPressed() {
    if (auto d = delegate()) d->textFieldShouldReturn(*this);
}

bool TextField::canPerformAction(const std::string& action) const {
    // A secure field counts as having no selection here, which keeps its text off the pasteboard.
    bool hasSelection = selection_.length > 0 && !secure_;
    if (action == "copy:") return hasSelection;
    if (action == "cut:" || action == "delete:") return editing_ && hasSelection;
    if (action == "paste:") return editing_ && Pasteboard::general().string().has_value();
    if (action == "select:" || action == "selectAll:") return !text_.empty() && selection_.length == 0;
    return false;
}

void TextField::performAction(const std::string& action) {
    // Besides refusing unavailable actions, this check establishes that the pasteboard holds a
    // string before the paste branch dereferences it.
    if (!canPerformAction(action)) return;
    std::string selected = text::substring(text_, selection_.location, selection_.length);
    if (action == "copy:") {
        Pasteboard::general().setString(selected);
    } else if (action == "cut:") {
        // Copied before replace asks the delegate, so a refused cut still leaves the selection on
        // the pasteboard.
        Pasteboard::general().setString(selected);
        replace(selection_, "");
    } else if (action == "delete:") {
        replace(selection_, "");
    } else if (action == "paste:") {
        insertText(*Pasteboard::general().string());
    } else if (action == "selectAll:") {
        selection_ = {0, text::utf16Length(text_)};
    } else if (action == "select:") {
        // The word before the caret.
        std::u16string u = text::toUtf16(text_);
        // Scans back to a space or the start: in "open the door" with the caret at 8, start stops
        // at 5 and "the" is selected. Directly after a space the selection stays empty.
        size_t end = selection_.location, start = end;
        while (start > 0 && u[start - 1] != u' ') --start;
        selection_ = {start, end - start};
    }
}

void TextField::clearText() {
    // The delegate is asked even when the field is already empty, but handlers run only if text
    // was removed.
    if (auto d = delegate(); d && !d->textFieldShouldClear(*this)) return;
    if (text_.empty()) return;
    text_.clear();
    selection_ = {0, 0};
    editingChanged();
}

void TextField::touchesEnded(const TouchList& touches, const Event& event) {
    if (!touches.empty()) {
        Point p = touches.front()->locationInView(this);
        // Lifting the finger outside the field does not start editing.
        if (pointInside(p, &event) && !isFirstResponder()) {
            becomeFirstResponder();
            return;
        }
    }
    if (!enabled_) View::touchesEnded(touches, event);
}

// Insets come from the side views' frames, so layoutSubviews must have placed them first. A border
// raises each inset to at least 7 rather than adding to it: a bordered field 200 wide with a left
// view 30 wide leaves 200 - 30 - 7 = 163. The width stops at zero when the side views take all the
// room.
Rect TextField::textRectForBounds(const Rect& b) const {
    double left = leftView_ ? leftView_->frame().maxX() : 0;
    double right = rightView_ ? b.size.width - rightView_->frame().minX() : 0;
    if (borderStyle_ != TextFieldBorderStyle::None) {
        left = std::max(left, 7.0);
        right = std::max(right, 7.0);
    }
    return {b.origin.x + left, b.origin.y, std::max(0.0, b.size.width - left - right), b.size.height};
}

void TextField::drawRect(const Rect&) {
    GraphicsContext* ctx = GraphicsContext::current();
    if (!ctx) return;
    bool showPlaceholder = text_.empty();
    std::string shown = showPlaceholder ? placeholder_ : (secure_ ? bullets(text::utf16Length(text_)) : text_);
    if (shown.empty()) return;
    // Works on a copy, so the placeholder's colour does not replace the text colour.
    TextStyle s = style_;
    if (showPlaceholder) s.color = placeholderColor_;
    Rect r = textRectForBounds(bounds());
    Size size = TextMeasurer::shared().sizeOfText(shown, s, r.size.width);
    // Centres the line vertically: text 18 high in a rectangle 40 high moves down by 11.
    r.origin.y += (r.size.height - size.height) / 2;
    r.size.height = size.height;
    TextMeasurer::shared().drawText(*ctx, shown, s, r);
}

}  // namespace platform
