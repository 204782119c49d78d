#pragma once
// What the keyboard stand-in types into: the first responder when it takes text.
#include <string>

namespace platform {

enum class KeyboardType {
    Default,
    ASCIICapable,
    NumbersAndPunctuation,
    URL,
    NumberPad,
    PhonePad,
    EmailAddress,
    DecimalPad
};
enum class KeyboardAppearance { Default, Dark, Light };
enum class ReturnKeyType { Default, Go, Next, Search, Send, Done };

class TextInput {
public:
    virtual ~TextInput() = default;
    // One keystroke's text (one character, or a paste) at the caret, replacing the selection.
    virtual void insertText(const std::string& text) = 0;
    // The backspace key: the selection, or the character before the caret.
    virtual void deleteBackward() = 0;
    // The return key.
    virtual void returnKeyPressed() = 0;
    virtual KeyboardType keyboardType() const { return KeyboardType::Default; }
};

}  // namespace platform
