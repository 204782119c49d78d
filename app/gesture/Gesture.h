#pragma once
// The value types passed between the gesture library and the pages: a stroke, a named
// gesture made of strokes (exactly one everywhere in this system), and the result of one
// recognition.
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/gesture/recognizer/GesturePoint.h"
#include "platform/ui/Geometry.h"

namespace platform {
class Image;
}

// One stroke: its points in drawing order.
class Strokie {
public:
    void addPointToStroike(GesturePoint point) { pointsArray_.push_back(point); }
    void removeAllPoints() { pointsArray_.clear(); }
    const GesturePoints& pointsArray() const { return pointsArray_; }
    void setPointsArray(GesturePoints points) { pointsArray_ = std::move(points); }

private:
    GesturePoints pointsArray_;
};

class Gesture {
public:
    // A gesture of that name with no strokes ("input" for a stroke only to be recognised).
    explicit Gesture(std::string name) : name_(std::move(name)) {}
    static std::shared_ptr<Gesture> initWithGesture(const std::string& name) { return std::make_shared<Gesture>(name); }

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::vector<std::shared_ptr<Strokie>>& strokiesArray() const { return strokiesArray_; }

    // Null strokes change nothing.
    void addStrokieToGesture(const std::shared_ptr<Strokie>& stroke);
    void removeStrokieToGesture(const std::shared_ptr<Strokie>& stroke);
    void removeAllStrokies() { strokiesArray_.clear(); }

    // The bounding rectangle of the points (an empty list gives an inverted box).
    static platform::Rect boundBox(const GesturePoints& points);
    // The rectangle widened, about its centre, along its shorter side to a square.
    static platform::Rect squareBoundBox(const platform::Rect& box);
    static platform::Point mapPointFromOriginWithPadding(GesturePoint point, platform::Point origin, double padding);

    // A thumbnail of a one-stroke gesture of more than one point: the stroke in the skin's
    // drawing-board colour on a clear square 1.4 times the larger side of its box, line
    // width ⌈width / 40⌉ × 2. Null otherwise.
    std::shared_ptr<platform::Image> convertToImage() const;
    // The thumbnail's line width for an image of that width.
    static double thumbnailLineWidth(double imageWidth) { return std::ceil(imageWidth / 40) * 2; }

private:
    std::string name_;
    std::vector<std::shared_ptr<Strokie>> strokiesArray_;
};

// One recognition: the best name ("" for a stroke of fewer than 16 points, nothing when
// no template was compared) and its score (lower is closer; +∞ when nothing was compared).
struct GesturesResults {
    std::optional<std::string> name;
    float score = std::numeric_limits<float>::infinity();
};
