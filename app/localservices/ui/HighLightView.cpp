/*
 * Turns a highlight item and the points supplied by the cell into shapes on the current graphics
 * context. drawView only stores the item, points and line flag and requests a redraw; the drawing
 * happens later in drawRect, which picks a shape by comparing the item's type text. The base class
 * and the recommendation variant share the stored state, the colour setup and the red point, but
 * draw the "normal" and "rectangle" kinds differently. Both drawRect versions use the ribbon label
 * without a null check, so a view has to come from initWithFrame, which builds that label.
 */
#include "app/localservices/ui/HighLightView.h"

#include <algorithm>
#include <cmath>

#include "app/localservices/ui/YPUIView.h"
#include "app/uikit/controls/VerticallyAlignedLabel.h"
#include "app/uikit/media/ImageUtils.h"
#include "platform/ui/Font.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/TextMeasurer.h"

namespace {

constexpr double kRibbonLabelSide = 37;
constexpr double kRibbonLabelFontSize = 9;
constexpr double kBadgeFontSize = 9;  // times the layout scale

platform::Color markRed() {
    return ImageUtils::colorFromHexStringAndDefaultColor("#ffff0000", platform::Color::redColor());
}
// Ribbon fill, used in place of the mark red that setMarkColours has already put on the context.
platform::Color ribbonOrange() {
    return ImageUtils::colorFromHexStringAndDefaultColor("#fffc4303", platform::Color::redColor());
}

}  // namespace

std::shared_ptr<HighLightView> HighLightView::initWithFrame(const platform::Rect& frame) {
    auto view = std::make_shared<HighLightView>(frame);
    view->buildSubviews();
    return view;
}

// Repeats the base factory with the derived type, so that the drawRect override below is the one
// that runs; the subviews are the same.
std::shared_ptr<RecommendHighLightView> RecommendHighLightView::initWithFrame(const platform::Rect& frame) {
    auto view = std::make_shared<RecommendHighLightView>(frame);
    view->buildSubviews();
    return view;
}

// Places the label as a 37-point square in the top-right corner, using the frame width at build
// time. drawRect takes the ribbon's position from the width it is given, so text and ribbon line
// up only while the two widths agree.
void HighLightView::buildSubviews() {
    const platform::Rect frame = this->frame();
    setBackgroundColor(platform::Color::clearColor());
    setOpaque(false);
    itemLabel_ = std::make_shared<VerticallyAlignedLabel>(
        platform::Rect{frame.size.width - kRibbonLabelSide, 0, kRibbonLabelSide, kRibbonLabelSide});
    itemLabel_->setTextColor(platform::Color::whiteColor());
    itemLabel_->setTextAlignment(platform::TextAlignment::Center);
    itemLabel_->setVerticalAlignment(VerticallyAlignedLabel::VerticalAlignmentMiddle);
    // The named font may be absent, in which case the bold system font of the same size is used.
    // This size is fixed, while the recommendation badge's font follows the layout scale.
    itemLabel_->setFont(platform::Font::fontWithName("Helvetica-Bold", kRibbonLabelFontSize)
                            .value_or(platform::Font::boldSystemFont(kRibbonLabelFontSize)));
    itemLabel_->setUserInteractionEnabled(true);
    itemLabel_->setHidden(true);
    addSubview(itemLabel_);
}

// Replaces all three values together, so points from an earlier item cannot be combined with a new
// one. The separate setters store a value without asking for a redraw.
void HighLightView::drawView(std::optional<HighLightItem> item, std::optional<std::vector<platform::Point>> points,
                             bool withLine) {
    item_ = std::move(item);
    points_ = std::move(points);
    withLine_ = withLine;
    setNeedsDisplay();
}

// A missing item or type becomes an empty string, which matches none of the kinds in drawRect, so
// no shape is drawn.
std::string HighLightView::type() const { return item_ && item_->type ? *item_->type : std::string(); }
std::string HighLightView::hotKey() const { return item_ && item_->hotKey ? *item_->hotKey : std::string(); }

// Callers can ask for any index: a missing list or one that is too short gives none, and the shape
// needing that point is skipped.
std::optional<platform::Point> HighLightView::point(size_t i) const {
    if (!points_ || points_->size() <= i) return std::nullopt;
    return (*points_)[i];
}

// Sets both colours on every draw because the shapes are painted with FillStroke; without the line
// flag the outline is still stroked, but in a transparent colour.
void HighLightView::setMarkColours(platform::GraphicsContext& context) const {
    context.setFillColor(markRed());
    context.setStrokeColor(withLine_ ? platform::Color::whiteColor() : platform::Color::clearColor());
}

void HighLightView::drawRedPoint(platform::GraphicsContext& context) const {
    auto centre = point(0);
    if (!centre) return;  // a point mark without its position draws nothing
    context.setLineWidth(1);
    context.beginPath();
    // The box is centred on the point: with radius 4, a centre of (10, 10) gives an origin of (6,
    // 6) and a size of 8 by 8.
    context.addEllipse({centre->x - kPointRadius, centre->y - kPointRadius, 2 * kPointRadius, 2 * kPointRadius});
    context.drawPath(platform::PathDrawingMode::FillStroke);
}

void HighLightView::drawRect(const platform::Rect& rect) {
    auto* context = platform::GraphicsContext::current();
    // Hidden before the early return, so that a view whose item was cleared or changed to another
    // kind does not keep showing the old ribbon text.
    itemLabel_->setHidden(true);
    // No mark: nothing drawn, so the cell below shows through.
    if (!context || !item_) return;
    setMarkColours(*context);
    const std::string kind = type();
    if (kind == "redpoint") {
        drawRedPoint(*context);
    } else if (kind == "normal" || kind == "rectangle") {
        const double w = rect.size.width;
        context->beginPath();
        // The band cuts the corner at 45 degrees: its inner edge runs from 45 points left of the
        // corner to 45 points below it, its outer edge does the same at 28. For w = 100 the
        // corners are (55, 0), (72, 0), (100, 28) and (100, 45).
        context->moveTo(w - 45, 0);
        context->lineTo(w - 28, 0);
        context->lineTo(w, 28);
        context->lineTo(w, 45);
        context->closePath();
        context->setFillColor(ribbonOrange());
        context->drawPath(platform::PathDrawingMode::Fill);
        itemLabel_->setText(hotKey());
        itemLabel_->setTextAlignment(platform::TextAlignment::Center);
        // An eighth of a turn matches the slope of the band's edges. The label square's centre,
        // 18.5 points in from the top and right, lies within half a point of the band's middle
        // line, so the text runs along the ribbon.
        itemLabel_->setTransform(platform::AffineTransform::rotation(M_PI / 4));
        itemLabel_->setHidden(false);
        itemLabel_->setNeedsDisplay();
    }
}

void RecommendHighLightView::drawRect(const platform::Rect& rect) {
    auto* context = platform::GraphicsContext::current();
    // The label stays hidden for every kind here, since the hot key is drawn straight onto the
    // context.
    itemLabel()->setHidden(true);
    if (!context || !highLightItem()) return;
    setMarkColours(*context);
    const std::string kind = type();
    platform::TextStyle style;
    style.font = platform::Font::boldSystemFont(kBadgeFontSize * ypLayoutScale());
    style.color = platform::Color::whiteColor();
    style.numberOfLines = 1;
    auto& measurer = platform::TextMeasurer::shared();
    if (kind == "normal") {
        auto centre = point(0);
        if (!centre) return;
        const platform::Size text = measurer.sizeOfText(hotKey(), style.font);
        // The larger text dimension plus 2 is the diameter, leaving a point of room on each side
        // along that dimension. Text of 5 by 11 gives 13, so around a centre of (20, 10) the
        // circle starts at (13.5, 3.5) and the text at (17.5, 4.5).
        const double d = std::max(text.width, text.height) + 2;
        context->setLineWidth(1);
        context->beginPath();
        context->addEllipse({centre->x - d / 2, centre->y - d / 2, d, d});
        context->drawPath(platform::PathDrawingMode::FillStroke);
        context->setFillColor(platform::Color::whiteColor());
        measurer.drawText(*context, hotKey(), style,
                          {centre->x - text.width / 2, centre->y - text.height / 2, text.width, text.height});
    } else if (kind == "rectangle") {
        // This kind needs two corners, not a centre; if either is missing nothing is drawn.
        auto topLeft = point(0), bottomRight = point(1);
        if (!topLeft || !bottomRight) return;
        // Half the height rounds the ends, with the fraction cut off: a height of 13 gives a
        // radius of 6.
        const int radius = static_cast<int>((bottomRight->y - topLeft->y) / 2);
        ImageUtils::drawArcRectangleWithContextAndPointTopLeftAndPointBottomRightAndRadius(*context, *topLeft,
                                                                                           *bottomRight, radius);
        const platform::Size text = measurer.sizeOfText(hotKey(), style.font);
        context->setFillColor(platform::Color::whiteColor());
        measurer.drawText(
            *context, hotKey(), style,
            {topLeft->x + (bottomRight->x - topLeft->x - text.width) / 2, topLeft->y + 1, text.width, text.height});
    } else if (kind == "redpoint") {
        drawRedPoint(*context);
    }
}
