#pragma once
// Appends the clipboard's text to the dialled input, keeping only what the current keypad
// can dial. Main thread only.
#include <string>

class InputNumberPasteUtility {
public:
    // What is removed from pasted text on the T9 and on the QWERTY keypad.
    static constexpr const char* kT9Pattern = "[^0-9*#+,;]";
    static constexpr const char* kQwertyPattern = "[^0-9A-Za-z*#+,;]";

    // Appends the filtered clipboard text to the shared model's input when it fits (alerts
    // otherwise); returns the model's input afterwards, changed or not.
    static std::string appendPasteboardString();
    // The text with every match of the pattern removed.
    static std::string inputNumberStringFilteredBy(const std::string& text, const std::string& pattern);
};
