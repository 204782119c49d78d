#pragma once
// A text run of a rich label: its text in its own colour and font on one line, cut with an
// ellipsis at the tail when the width runs out, with an optional background behind it. A
// middle dot "·" is drawn large (24 points) over a space.
#include <optional>
#include <string>

#include "app/uikit/controls/ZVDrawRichDelegate.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/TextMeasurer.h"

class ZVDrawRichText : public ZVDrawRichDefault {
public:
    ZVDrawRichText(const std::optional<std::string>& text, const platform::Font& font,
                   std::optional<platform::Color> color, std::optional<platform::Color> bgColor = std::nullopt);
    static std::shared_ptr<ZVDrawRichText> initWithText(const std::optional<std::string>& text,
                                                        const platform::Font& font,
                                                        std::optional<platform::Color> color);
    static std::shared_ptr<ZVDrawRichText> initWithText(const std::optional<std::string>& text,
                                                        const platform::Font& font,
                                                        std::optional<platform::Color> color,
                                                        std::optional<platform::Color> bgColor);

    // What a draw in a rectangle does, worked out without drawing.
    struct Plan {
        std::optional<platform::Rect> background;  // filled with the background colour
        std::optional<platform::Rect> dot;         // the large dot's rectangle
        std::string text;                          // the text drawn (dots made spaces)
        platform::Rect textRect;
        platform::Size size;  // what the draw reports
    };
    Plan planForRect(const platform::Rect& rect) const;

    platform::Size drawElementRect(const platform::Rect& rect) override;
    double minWidthOfContent() const override;

    const std::optional<std::string>& str() const { return str_; }
    const std::optional<platform::Color>& textColor() const { return textColor_; }
    const std::optional<platform::Color>& bgColor() const { return bgColor_; }
    const platform::Font& textFont() const { return textFont_; }
    platform::TextAlignment textAligment() const { return textAligment_; }

    static constexpr const char* kMiddleDot = "\u00B7";
    // The font of the large dot.
    static platform::Font dotFont();

private:
    std::optional<std::string> str_;
    std::optional<platform::Color> textColor_;
    std::optional<platform::Color> bgColor_;
    platform::Font textFont_;
    platform::TextAlignment textAligment_ = platform::TextAlignment::Left;
};
