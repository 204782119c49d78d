#pragma once
// A shape layer: a path stroked (and optionally filled) in the view's bounds, drawn up to
// strokeEnd of its length. A keyed "strokeEnd" animation on the view draws the outline
// progressively; ShapePath also carries the path of a keyed "position" animation.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/View.h"

namespace platform {

class GraphicsContext;

// A path of straight segments; arcs and rounded rectangles are flattened when added.
class ShapePath {
public:
    void moveTo(Point p);
    void lineTo(Point p);
    // An arc about centre from one angle to the other (radians); clockwise on screen is
    // the direction of increasing angle, y pointing down.
    void addArc(Point centre, double radius, double startAngle, double endAngle, bool clockwise);
    // A rectangle with rounded corners, clockwise on screen from the top edge's start.
    void addRoundedRect(const Rect& rect, double radius);
    void closePath();

    bool isEmpty() const { return subpaths_.empty(); }
    double length() const;
    // The point at that fraction (0 to 1) of the whole length.
    Point pointAtFraction(double fraction) const;
    // Adds the first fraction of the path's length to the context's path.
    void addPrefixTo(GraphicsContext& ctx, double fraction) const;

private:
    struct Subpath {
        std::vector<Point> points;
        bool closed = false;
    };
    Subpath& current();
    std::vector<Subpath> subpaths_;
};

class ShapeLayer : public View {
public:
    using View::View;
    std::string className() const override { return "ShapeLayer"; }
    std::string describeContent() const override;

    const std::shared_ptr<const ShapePath>& path() const { return path_; }
    void setPath(std::shared_ptr<const ShapePath> path);
    Color strokeColor() const { return strokeColor_; }
    void setStrokeColor(const Color& c);
    std::optional<Color> fillColor() const { return fillColor_; }
    void setFillColor(std::optional<Color> c);
    double lineWidth() const { return lineWidth_; }
    void setLineWidth(double w);
    // 0 to 1: how much of the path's length is stroked.
    double strokeEnd() const { return strokeEnd_; }
    void setStrokeEnd(double end);
    // strokeEnd as shown now: a keyed "strokeEnd" animation in effect overrides it.
    double presentationStrokeEnd() const;

    void drawRect(const Rect& rect) override;

private:
    std::shared_ptr<const ShapePath> path_;
    Color strokeColor_ = Color::blackColor();
    std::optional<Color> fillColor_;
    double lineWidth_ = 1;
    double strokeEnd_ = 1;
};

}  // namespace platform
