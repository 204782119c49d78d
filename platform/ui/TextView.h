#pragma once
// Editable text of many lines on a scroll view. Typing goes through the delegate like a
// text field's; the return key types a line break. Positions are UTF-16 units.
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Text.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/TextMeasurer.h"

namespace platform {

class TextView;

class TextViewDelegate : public ScrollViewDelegate {
public:
    virtual bool textViewShouldBeginEditing(TextView&) { return true; }
    virtual void textViewDidBeginEditing(TextView&) {}
    virtual bool textViewShouldEndEditing(TextView&) { return true; }
    virtual void textViewDidEndEditing(TextView&) {}
    virtual bool textViewShouldChangeTextInRange(TextView&, text::Range, const std::string&) { return true; }
    virtual void textViewDidChange(TextView&) {}
};

class TextView : public ScrollView, public TextInput {
public:
    using ScrollView::ScrollView;
    // A view destroyed while editing puts the keyboard down.
    ~TextView() override;
    std::string className() const override { return "TextView"; }
    std::string describeContent() const override { return "text=\"" + text_ + "\""; }

    const std::string& text() const { return text_; }
    void setText(const std::string& text);
    Font font() const { return style_.font; }
    void setFont(const Font& f);
    Color textColor() const { return style_.color; }
    void setTextColor(const Color& c) {
        style_.color = c;
        setNeedsDisplay();
    }
    TextAlignment textAlignment() const { return style_.alignment; }
    void setTextAlignment(TextAlignment a) {
        style_.alignment = a;
        setNeedsDisplay();
    }
    bool isEditable() const { return editable_; }
    void setEditable(bool e);
    KeyboardType keyboardType() const override { return keyboardType_; }
    void setKeyboardType(KeyboardType t) { keyboardType_ = t; }
    text::Range selectedRange() const { return selection_; }
    void setSelectedRange(text::Range r);
    // Insets of the text within the bounds.
    static constexpr double kInset = 8;

    std::shared_ptr<TextViewDelegate> textDelegate() const { return textDelegate_.lock(); }
    void setTextDelegate(std::weak_ptr<TextViewDelegate> d);

    bool canBecomeFirstResponder() const override { return editable_; }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    void insertText(const std::string& text) override;
    void deleteBackward() override;
    void returnKeyPressed() override { insertText("\n"); }

    void drawRect(const Rect& rect) override;
    void touchesEnded(const TouchList& touches, const Event& event) override;

protected:
    void didBecomeFirstResponder() override;
    void didResignFirstResponder() override;

private:
    void replace(text::Range range, const std::string& with);
    void updateContentSize();
    // The text's lines are kept from key to key: an edit lays out again only from two
    // lines before it to the end of its paragraph, so that typing costs the same at the
    // end of a long text as at the start.
    double layoutWidth() const;
    void layOutAll();
    void layOutEdit(size_t at, size_t removed, size_t inserted);
    std::vector<TextMeasurer::Line> layOut(size_t begin, size_t end) const;
    // The byte of text_ where UTF-16 unit `units` starts (the start of a character cut in two).
    size_t byteAt(size_t units);
    std::string text_;
    size_t units_ = 0;                       // text_'s length in UTF-16 units
    size_t markUnits_ = 0, markByte_ = 0;    // one known unit-to-byte pair (the caret's)
    std::vector<TextMeasurer::Line> lines_;  // every line of the shown text, in order
    double linesWidth_ = 0, linesHeight_ = 0;
    TextStyle style_;
    bool editable_ = true, editing_ = false;
    KeyboardType keyboardType_ = KeyboardType::Default;
    text::Range selection_;
    std::weak_ptr<TextViewDelegate> textDelegate_;
};

}  // namespace platform
