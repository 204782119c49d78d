#pragma once
// Turns one drawn stroke into the name of the stored gesture it resembles most, with a
// distance score, and keeps the stored gestures as templates of 16 normalised points.
// A stroke is sampled by index (not by path length), centred, rotated so that its first
// sample lies on the positive x axis and scaled so that the larger side of its box is 2;
// it is compared with each template over rotations of up to ±45° (golden-section search).
// The score is a mean distance: 0 for identical shapes, lower is closer. Accepting or
// refusing a score is the caller's.
//
// Not thread-safe: one caller thread at a time (the main thread).
#include <map>
#include <optional>
#include <string>

#include "app/gesture/recognizer/GesturePoint.h"

// The point-list functions the recogniser is made of, over a list and its length.
namespace glgesture {

inline constexpr int kSampleCount = 16;
// The largest list distanceAtAngle takes.
inline constexpr int kMaxPoints = 128;

GesturePoint PointsCentroid(const GesturePoint* points, int count);
void TranslatePoints(GesturePoint* points, int count, float dx, float dy);
void RotatePoints(GesturePoint* points, int count, float radians);
void ScalePoints(GesturePoint* points, int count, float sx, float sy);
// Mean distance of two lists of the same length.
float PathDistance(const GesturePoint* a, const GesturePoint* b, int count);
float PointDistance(GesturePoint a, GesturePoint b);
// Distance of the points rotated by the angle to the template; the points are unchanged.
float DistanceAtAngle(const GesturePoint* points, int count, const GesturePoint* templ, float radians);
// The least distance the rotation search over −π/4 … +π/4 finds.
float DistanceAtBestAngle(const GesturePoint* points, int count, const GesturePoint* templ);

// The 16 normalised samples of a stroke, with the first centroid and the angle of the
// first centred sample. Nothing for fewer than 16 points, and for a stroke that cannot be
// normalised (all samples on one spot, or a result that is not finite).
struct Normalised {
    GesturePoint samples[kSampleCount];
    GesturePoint center;
    float angle = 0;
};
std::optional<Normalised> Normalise(const GesturePoints& touchPoints);

}  // namespace glgesture

class GLGestureRecognizer {
public:
    using Templates = std::map<std::string, GesturePoints>;

    GLGestureRecognizer() = default;

    const GesturePoints& touchPoints() const { return touchPoints_; }
    const GesturePoints& resampledPoints() const { return resampledPoints_; }
    const Templates& templates() const { return templates_; }

    void resetTouches() { touchPoints_.clear(); }
    void addPointList(const GesturePoints& points);
    void addTouchAtPoint(GesturePoint point) { touchPoints_.push_back(point); }

    // Matches the touch points against every template: the best name; "" for fewer than 16
    // points; nothing when there are no templates or the stroke cannot be normalised.
    // With 16 or more points, writes the centre and angle; the score too, +∞ when nothing
    // was compared. Out-values may be null.
    [[nodiscard]] std::optional<std::string> findBestMatchCenterAngleScore(GesturePoint* center, float* angle,
                                                                           float* score);
    [[nodiscard]] std::optional<std::string> findBestMatch() {
        return findBestMatchCenterAngleScore(nullptr, nullptr, nullptr);
    }

    // Makes (or replaces) the template of the name from the touch points. Nothing for an
    // empty name, fewer than 16 points or a stroke that cannot be normalised; answers
    // whether a template was made.
    bool customGesture(const std::string& name);
    void removeGesture(const std::string& name) { templates_.erase(name); }

    // Replaces the templates by those of the file. A file that is missing or does not hold
    // a valid template set leaves none, and answers false (with the reason).
    [[nodiscard]] bool loadTemplatesFromJsonData(const std::string& path, std::string* error = nullptr);
    // Writes the templates to the file atomically; false when it could not.
    [[nodiscard]] bool saveTemplatesAsJsonData(const std::string& path) const;

private:
    GesturePoints touchPoints_;
    GesturePoints resampledPoints_;
    Templates templates_;
};
