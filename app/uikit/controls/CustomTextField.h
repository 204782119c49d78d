#pragma once
// A text field with a side inset whose paste replaces the whole text, and can keep only the
// digits of the pasted text: a paste without digits shows an alert and changes nothing.
#include <memory>
#include <string>

#include "platform/ui/TextField.h"

class CustomTextField;

class CustomTextFieldPasteDelegate {
public:
    virtual ~CustomTextFieldPasteDelegate() = default;
    // The field's text after the paste (never empty).
    virtual void textFieldDidPasteWithEffectText(CustomTextField& field, const std::string& text) = 0;
};

class CustomTextField : public platform::TextField {
public:
    using TextField::TextField;
    std::string className() const override { return "CustomTextField"; }

    bool needFilterCharacters() const { return needFilterCharacters_; }
    void setNeedFilterCharacters(bool f) { needFilterCharacters_ = f; }
    std::shared_ptr<CustomTextFieldPasteDelegate> pasteDelegate() const { return pasteDelegate_.lock(); }
    void setPasteDelegate(std::weak_ptr<CustomTextFieldPasteDelegate> d) { pasteDelegate_ = std::move(d); }
    int leftInset() const { return leftInset_; }
    void setLeftInset(int inset) { leftInset_ = inset; }

    // The pasteboard's text replaces the field's text.
    void paste();
    void performAction(const std::string& action) override;

    // The bounds inset by leftInset on both sides (an inset below 1 is set to 0 first).
    platform::Rect textRectForBounds(const platform::Rect& bounds) const override;
    platform::Rect editingRectForBounds(const platform::Rect& bounds) const { return textRectForBounds(bounds); }

private:
    bool needFilterCharacters_ = false;
    std::weak_ptr<CustomTextFieldPasteDelegate> pasteDelegate_;
    mutable int leftInset_ = 0;
};
