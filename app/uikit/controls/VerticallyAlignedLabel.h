#pragma once
// A multi-line label that places its text at the top (0), the middle (1) or the bottom (2)
// of its bounds; any other value is drawn as the middle.
#include <string>

#include "platform/ui/Label.h"

class VerticallyAlignedLabel : public platform::Label {
public:
    enum : int { VerticalAlignmentTop = 0, VerticalAlignmentMiddle = 1, VerticalAlignmentBottom = 2 };

    explicit VerticallyAlignedLabel(const platform::Rect& frame);
    std::string className() const override { return "VerticallyAlignedLabel"; }

    int verticalAlignment() const { return verticalAlignment_; }
    void setVerticalAlignment(int alignment);

    platform::Rect textRectForBounds(const platform::Rect& bounds, int numberOfLines) const override;
    void drawTextInRect(const platform::Rect& rect) override;
    void drawRect(const platform::Rect& rect) override;

private:
    int verticalAlignment_ = VerticalAlignmentTop;
};
