#pragma once
// A drawing context with the fill and stroke colours kept apart, and a stack of
// current contexts per thread (a view's drawing and an open image context push one).
#include <memory>
#include <vector>

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"

// The drawing library's context stays opaque here; only platform/ui's sources use it.
struct _cairo;

namespace platform {

class CairoAccess;
class Image;

enum class PathDrawingMode { Fill, EvenOddFill, Stroke, FillStroke };

class GraphicsContext {
public:
    ~GraphicsContext();
    GraphicsContext(const GraphicsContext&) = delete;
    GraphicsContext& operator=(const GraphicsContext&) = delete;

    // The top of the calling thread's stack, or nullptr.
    static GraphicsContext* current();
    static void push(GraphicsContext* ctx);
    static void pop();

    void saveGState();
    void restoreGState();

    void setFillColor(const Color& c) { state_.back().fill = c; }
    void setStrokeColor(const Color& c) { state_.back().stroke = c; }
    Color fillColor() const { return state_.back().fill; }
    Color strokeColor() const { return state_.back().stroke; }
    void setAlpha(double a) { state_.back().alpha = a; }
    double alpha() const { return state_.back().alpha; }
    void setLineWidth(double w);

    void translate(double x, double y);
    void scale(double sx, double sy);
    void rotate(double radians);
    void concat(const AffineTransform& t);

    // Path building.
    void beginPath();
    void moveTo(double x, double y);
    void lineTo(double x, double y);
    // An arc of the given radius tangent to the line from the current point to (x1, y1) and
    // the line from (x1, y1) to (x2, y2).
    void addArcToPoint(double x1, double y1, double x2, double y2, double radius);
    void addRect(const Rect& r);
    void addRoundedRect(const Rect& r, double radius);
    void addEllipse(const Rect& r);
    void closePath();
    void drawPath(PathDrawingMode mode);  // consumes the path
    void clip();

    void fillRect(const Rect& r);
    void strokeRect(const Rect& r);
    void clearRect(const Rect& r);
    void clipToRect(const Rect& r);
    // Draws the image scaled into rect, honouring its cap insets.
    void drawImage(const Image& image, const Rect& rect);
    // Draws the image at the origin at its own size, letting through only as much of each
    // pixel as the alpha of the mask's pixel there (the mask has the image's pixel size).
    void drawImageThroughMask(const Image& image, const Image& mask);
    // Fills rect with colours going linearly from `from` at the point from to `to` at the
    // point to.
    void fillLinearGradient(const Rect& rect, Point from, Point to, const Color& fromColor, const Color& toColor);

private:
    friend class CairoAccess;
    explicit GraphicsContext(_cairo* cr);  // takes its own reference
    struct State {
        Color fill = Color::blackColor();
        Color stroke = Color::blackColor();
        double alpha = 1;
    };
    void setSource(const Color& c);
    _cairo* cr_;
    std::vector<State> state_{State{}};
};

// An offscreen bitmap to draw into, made current for the calling thread while open.
class ImageContext {
public:
    // scale 0: the main screen's scale.
    static void begin(Size size, bool opaque, double scale);
    static std::shared_ptr<Image> imageFromCurrentContext();
    static void end();
};

}  // namespace platform
