#pragma once
// A key of the QWERTY pad: digits, letters, "*" (back to the T9 pad) and "#" (paste).
#include "app/dialer/ui/SuperKey.h"

class SpecialKey : public SuperKey {
public:
    explicit SpecialKey(const platform::Rect& frame) : SuperKey(frame) {}
    std::string className() const override { return "SpecialKey"; }

    static std::shared_ptr<SpecialKey> initSpecialKeyWithFameAndKeyStringAndKeyToneNumberAndKeyStyle(
        const platform::Rect& frame, const std::string& keyText, int toneNumber, const std::string& keyStyle);

    void doWhenPress() override;
    void doWhenLongPress() override;
    void drawRect(const platform::Rect& rect) override;

    int toneNumber = 0;
    std::string subStr;
    std::string keyStyle;
};
