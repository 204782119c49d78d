#pragma once
// An aligned label with a thin black line struck through the middle of its bounds, drawn
// under the text; the line shows whatever the text, an empty label included.
#include <string>

#include "app/uikit/controls/VerticallyAlignedLabel.h"

class UILabelStrikeThrough : public VerticallyAlignedLabel {
public:
    static constexpr double kLineWidth = 0.2;
    using VerticallyAlignedLabel::VerticallyAlignedLabel;
    std::string className() const override { return "UILabelStrikeThrough"; }
    void drawRect(const platform::Rect& rect) override;
};
