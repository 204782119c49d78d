#pragma once
// A key of the T9 pad: "0" to "9", "*" (10) and "#" (11), placed by its number.
#include "app/dialer/ui/SuperKey.h"
#include "platform/foundation/Value.h"

class NumberKey : public SuperKey {
public:
    explicit NumberKey(const platform::Rect& frame);
    ~NumberKey() override;
    std::string className() const override { return "NumberKey"; }

    // One entry of the keypad file: "number" (number or numeric text), "key_style",
    // "letter_eng". Null when the number is missing or outside 0 to 11.
    static std::shared_ptr<NumberKey> initPhonePadKeyWithDictionary(const platform::Value::Dictionary& entry);
    // The frame and the text offset of a key number on the current screen.
    static platform::Rect frameForNumber(int number);
    static double topAdjustForNumber(int number, double keyHeight);

    // Size of the letters under the digit and their top below the digit's top.
    struct LetterFont {
        double size, offset;
    };
    static LetterFont letterFont(const std::string& letter);

    void doWhenPress() override;
    void doWhenLongPress() override;
    void drawRect(const platform::Rect& rect) override;
    void refresh() { setNeedsDisplay(); }

    std::string letter;
    std::string keyStyle;
    int specialSize = 0;
};
