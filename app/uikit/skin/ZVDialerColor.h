#pragma once
// A colour string of a skin package, parsed. "0x" and hexadecimal digits are read as an
// unsigned number (up to the first character that is no hexadecimal digit); anything else
// as a signed decimal integer (no number gives 0). The 32-bit value is laid out 0xTTRRGGBB
// where TT is a transparency: alpha = 1 - TT/255, so six digits give an opaque colour and a
// top byte of FF a fully transparent one.
#include <cstdint>
#include <string_view>

#include "platform/ui/Color.h"

class ZVDialerColor {
public:
    ZVDialerColor() = default;
    explicit ZVDialerColor(std::string_view text) { initWithString(text); }
    explicit ZVDialerColor(uint32_t value) { initWithInt(value); }

    void initWithString(std::string_view text);
    void initWithInt(uint32_t value);
    // The 32-bit value a colour string stands for.
    static uint32_t valueOfString(std::string_view text);

    platform::Color uiColor() const { return platform::Color::rgba(R_, G_, B_, alpha_); }

    float alpha() const { return alpha_; }
    void setAlpha(float a) { alpha_ = a; }
    float R() const { return R_; }
    void setR(float r) { R_ = r; }
    float G() const { return G_; }
    void setG(float g) { G_ = g; }
    float B() const { return B_; }
    void setB(float b) { B_ = b; }

private:
    float alpha_ = 0, R_ = 0, G_ = 0, B_ = 0;
};
