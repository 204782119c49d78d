#pragma once
// A one-line editable text. Tapping it (or becomeFirstResponder) starts editing and shows
// the keyboard stand-in; typed text arrives through insertText, asking the delegate first.
// Setting the text from code asks no one. Positions and ranges are UTF-16 units.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Text.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/TextMeasurer.h"
#include "platform/ui/View.h"

namespace platform {

class TextField;

// Every question defaults to yes.
class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual bool textFieldShouldBeginEditing(TextField&) { return true; }
    virtual void textFieldDidBeginEditing(TextField&) {}
    virtual bool textFieldShouldEndEditing(TextField&) { return true; }
    virtual void textFieldDidEndEditing(TextField&) {}
    virtual bool textFieldShouldChangeCharactersInRange(TextField&, text::Range, const std::string&) { return true; }
    virtual bool textFieldShouldClear(TextField&) { return true; }
    virtual bool textFieldShouldReturn(TextField&) { return true; }
};

enum class TextFieldBorderStyle { None, Line, Bezel, RoundedRect };

class TextField : public View, public TextInput {
public:
    TextField();
    explicit TextField(const Rect& frame);
    // A field destroyed while editing puts the keyboard down.
    ~TextField() override;
    std::string className() const override { return "TextField"; }
    std::string describeContent() const override;

    const std::string& text() const { return text_; }
    // From code: no delegate questions; the caret goes to the end.
    void setText(const std::string& text);
    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(const std::string& p) {
        placeholder_ = p;
        setNeedsDisplay();
    }
    Color placeholderColor() const { return placeholderColor_; }
    void setPlaceholderColor(const Color& c) {
        placeholderColor_ = c;
        setNeedsDisplay();
    }

    Font font() const { return style_.font; }
    void setFont(const Font& f) {
        style_.font = f;
        setNeedsDisplay();
    }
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
    TextFieldBorderStyle borderStyle() const { return borderStyle_; }
    void setBorderStyle(TextFieldBorderStyle s) {
        borderStyle_ = s;
        setNeedsDisplay();
    }

    KeyboardType keyboardType() const override { return keyboardType_; }
    void setKeyboardType(KeyboardType t) { keyboardType_ = t; }
    KeyboardAppearance keyboardAppearance() const { return keyboardAppearance_; }
    void setKeyboardAppearance(KeyboardAppearance a) { keyboardAppearance_ = a; }
    ReturnKeyType returnKeyType() const { return returnKeyType_; }
    void setReturnKeyType(ReturnKeyType t) { returnKeyType_ = t; }
    bool isSecureTextEntry() const { return secure_; }
    void setSecureTextEntry(bool s) {
        secure_ = s;
        setNeedsDisplay();
    }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool e);
    bool clearsOnBeginEditing() const { return clearsOnBegin_; }
    void setClearsOnBeginEditing(bool c) { clearsOnBegin_ = c; }

    // Side views drawn inside the field's edges.
    std::shared_ptr<View> leftView() const { return leftView_; }
    void setLeftView(std::shared_ptr<View> v);
    std::shared_ptr<View> rightView() const { return rightView_; }
    void setRightView(std::shared_ptr<View> v);

    std::shared_ptr<TextFieldDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<TextFieldDelegate> d) { delegate_ = std::move(d); }

    // Told after each change the user made (typing, delete, paste, clear).
    using Handler = std::function<void(TextField&)>;
    int addEditingChangedHandler(Handler h);
    void removeEditingChangedHandler(int token);

    bool isEditing() const { return editing_; }
    text::Range selectedRange() const { return selection_; }
    void setSelectedRange(text::Range r);

    // The clear button's action: asks textFieldShouldClear, then empties the field.
    void clearText();

    // Responder and text input.
    bool canBecomeFirstResponder() const override { return enabled_; }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    void insertText(const std::string& text) override;
    void deleteBackward() override;
    void returnKeyPressed() override;
    // Copy and cut take the selection; paste inserts the pasteboard's text as typing does.
    bool canPerformAction(const std::string& action) const override;
    void performAction(const std::string& action) override;

    // Where the text (or placeholder) is drawn.
    virtual Rect textRectForBounds(const Rect& bounds) const;
    void drawRect(const Rect& rect) override;
    void layoutSubviews() override;
    void touchesEnded(const TouchList& touches, const Event& event) override;

protected:
    void didBecomeFirstResponder() override;
    void didResignFirstResponder() override;

private:
    // Replaces the range after asking the delegate; returns whether it did.
    bool replace(text::Range range, const std::string& with);
    void editingChanged();

    std::string text_, placeholder_;
    Color placeholderColor_ = Color::white(0.7);
    TextStyle style_;
    TextFieldBorderStyle borderStyle_ = TextFieldBorderStyle::None;
    KeyboardType keyboardType_ = KeyboardType::Default;
    KeyboardAppearance keyboardAppearance_ = KeyboardAppearance::Default;
    ReturnKeyType returnKeyType_ = ReturnKeyType::Default;
    bool secure_ = false, enabled_ = true, clearsOnBegin_ = false, editing_ = false;
    std::shared_ptr<View> leftView_, rightView_;
    std::weak_ptr<TextFieldDelegate> delegate_;
    std::vector<std::pair<int, Handler>> handlers_;
    int nextToken_ = 1;
    text::Range selection_;
};

}  // namespace platform
