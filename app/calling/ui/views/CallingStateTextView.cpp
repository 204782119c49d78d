/*
 * Draws up to three lines of text directly into the view's graphics context, without labels. The
 * setters just store texts, font sizes and colours; layoutLines() turns them into positions, and
 * drawRect() paints the result. Font sizes start at 0, so they have to be set before anything
 * useful can be drawn.
 */
#include "app/calling/ui/views/CallingStateTextView.h"

#include "app/uikit/ScreenMetrics.h"
#include "platform/ui/Font.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMeasurer.h"

using platform::Rect;

namespace {

// An empty string counts as absent, so it takes neither height nor a gap in the centring.
bool present(const CallingStateTextView::Line& line) { return line && !line->empty(); }

platform::TextStyle lineStyle(int size, const platform::Color& color) {
    platform::TextStyle style;
    style.font = platform::Font::systemFont(size);
    style.color = color;
    style.alignment = platform::TextAlignment::Center;
    style.lineBreakMode = platform::LineBreakMode::TruncatingTail;
    style.numberOfLines = 1;
    return style;
}

}  // namespace

std::shared_ptr<CallingStateTextView> CallingStateTextView::initWithFrame(const Rect& frame) {
    auto view = std::make_shared<CallingStateTextView>(frame);
    view->build();
    return view;
}

void CallingStateTextView::build() {
    setBackgroundColor(platform::Color::clearColor());
    setOpaque(false);
}

// Absent lines are left out but the others keep their numbers, so a missing second line gives
// "line1=... line3=...".
std::string CallingStateTextView::describeContent() const {
    std::string out;
    for (int i = 0; i < 3; ++i) {
        if (!present(lines_[i])) continue;
        if (!out.empty()) out += " ";
        out += "line" + std::to_string(i + 1) + "=" + platform::Label::describeText(*lines_[i]);
    }
    return out;
}

void CallingStateTextView::setLine1Line2Line3(Line line1, Line line2, Line line3) {
    lines_ = {std::move(line1), std::move(line2), std::move(line3)};
}

void CallingStateTextView::setFont1Font2Font3(int font1, int font2, int font3) { fonts_ = {font1, font2, font3}; }

void CallingStateTextView::setColor1Color2Color3(const platform::Color& c1, const platform::Color& c2,
                                                 const platform::Color& c3) {
    colors_ = {c1, c2, c3};
}

// Uses only the size of r and measures from 0. Example with a gap of 10: in a height of 100 with
// two lines of 20 and no third, the block is 50 high, so the lines start at 25 and 55; the absent
// third gets 85 with zero height.
std::array<CallingStateTextView::DrawnLine, 3> CallingStateTextView::layoutLines(const Rect& r) const {
    std::array<DrawnLine, 3> out;
    double heights[3];
    for (int i = 0; i < 3; ++i) {
        heights[i] = 0;
        if (!present(lines_[i])) continue;
        // Measured with the same system font and size that lineStyle() draws with, so the
        // rectangle fits the line.
        heights[i] =
            platform::TextMeasurer::shared().sizeOfText(*lines_[i], platform::Font::systemFont(fonts_[i])).height;
    }
    const double gap = screenHeight() < 500 ? 5 : 10;
    const double totalGap = (present(lines_[1]) ? gap : 0) + (present(lines_[2]) ? gap : 0);
    // The gaps go between the lines whether or not a line is present.
    double y[3];
    y[0] = (r.size.height - totalGap - heights[0] - heights[1] - heights[2]) / 2;
    y[1] = y[0] + heights[0] + gap;
    y[2] = y[1] + heights[1] + gap;
    for (int i = 0; i < 3; ++i) {
        out[i].rect = {0, y[i], r.size.width, heights[i]};
        out[i].fontSize = fonts_[i];
        out[i].color = colors_[i];
        out[i].text = present(lines_[i]) ? *lines_[i] : std::string();
    }
    if (!present(lines_[2])) out[1].color = colors_[2];
    return out;
}

// The rectangle passed in is the one the block is centred in, so a partial one would shift the
// lines.
void CallingStateTextView::drawRect(const Rect& rect) {
    auto* ctx = platform::GraphicsContext::current();
    if (!ctx) return;
    for (const auto& line : layoutLines(rect)) {
        if (line.text.empty()) continue;
        platform::TextMeasurer::shared().drawText(*ctx, line.text, lineStyle(line.fontSize, line.color), line.rect);
    }
}
