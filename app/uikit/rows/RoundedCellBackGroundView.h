#pragma once
// The highlighted background of a grouped settings row: filled and outlined by the row's
// place in its section, rounded (radius 10) below system version 7 and square from 7 on.
#include "platform/ui/View.h"

class RoundedCellBackGroundView : public platform::View {
public:
    RoundedCellBackGroundView() { setOpaque(false); }
    explicit RoundedCellBackGroundView(const platform::Rect& frame) : platform::View(frame) { setOpaque(false); }
    std::string className() const override { return "RoundedCellBackGroundView"; }

    platform::Color borderColor() const { return borderColor_; }
    void setBorderColor(const platform::Color& c) {
        borderColor_ = c;
        setNeedsDisplay();
    }
    platform::Color fillColor() const { return fillColor_; }
    void setFillColor(const platform::Color& c) {
        fillColor_ = c;
        setNeedsDisplay();
    }
    int position() const { return position_; }
    void setPosition(int p) {
        position_ = p;
        setNeedsDisplay();
    }

    // 10 below system version 7, else 0.
    static double cornerRadius();
    void drawRect(const platform::Rect& rect) override;

private:
    platform::Color borderColor_ = platform::Color::blackColor();
    platform::Color fillColor_ = platform::Color::whiteColor();
    int position_ = 0;
};
