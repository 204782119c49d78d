#pragma once
// The three centred lines under the calling screen's progress circles (who is called and
// how the call goes), drawn as one block centred vertically: the line heights plus a gap
// (10 points, 5 on screens under 500 points high) before each present second and third
// line. With no third line the second takes the third's colour. Clear background; it
// redraws when asked only. Main thread only.
#include <array>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Color.h"
#include "platform/ui/View.h"

class CallingStateTextView : public platform::View {
public:
    using Line = std::optional<std::string>;

    static std::shared_ptr<CallingStateTextView> initWithFrame(const platform::Rect& frame);
    using View::View;
    std::string className() const override { return "CallingStateTextView"; }
    std::string describeContent() const override;

    // Does not ask for a redraw; the caller does.
    void setLine1Line2Line3(Line line1, Line line2, Line line3);
    void setFont1Font2Font3(int font1, int font2, int font3);
    void setColor1Color2Color3(const platform::Color& c1, const platform::Color& c2, const platform::Color& c3);

    const Line& line1() const { return lines_[0]; }
    const Line& line2() const { return lines_[1]; }
    const Line& line3() const { return lines_[2]; }
    platform::Color line1Color() const { return colors_[0]; }
    platform::Color line2Color() const { return colors_[1]; }
    platform::Color line3Color() const { return colors_[2]; }
    int font1Size() const { return fonts_[0]; }
    int font2Size() const { return fonts_[1]; }
    int font3Size() const { return fonts_[2]; }

    // Where and how each line is drawn in a rectangle (an absent line: zero height, no text).
    struct DrawnLine {
        platform::Rect rect;
        platform::Color color;
        int fontSize = 0;
        std::string text;
    };
    std::array<DrawnLine, 3> layoutLines(const platform::Rect& r) const;
    void drawRect(const platform::Rect& rect) override;

private:
    void build();
    std::array<Line, 3> lines_;
    std::array<platform::Color, 3> colors_{platform::Color::whiteColor(), platform::Color::white(1, 0.5),
                                           platform::Color::whiteColor()};
    std::array<int, 3> fonts_{0, 0, 0};
};
