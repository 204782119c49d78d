/*
 * Reduces a stroke to 16 normalised samples and finds the stored template closest to them. Both
 * sides pass through Normalise: customGesture stores its result as a template, and
 * findBestMatchCenterAngleScore compares its result with the templates, so the two are directly
 * comparable. Both read the same touch points and neither clears them, so a caller resets them
 * before each new stroke. Templates loaded from a file are taken as already normalised; only their
 * length is checked here.
 */
#include "app/gesture/recognizer/GLGestureRecognizer.h"

#include <cassert>
#include <cmath>
#include <limits>

#include "app/gesture/recognizer/GesturePointsJson.h"

namespace glgesture {

// count must be above 0, since the sums are divided by it.
GesturePoint PointsCentroid(const GesturePoint* points, int count) {
    GesturePoint c{0, 0};
    for (int i = 0; i < count; ++i) {
        c.x += points[i].x;
        c.y += points[i].y;
    }
    c.x /= static_cast<float>(count);
    c.y /= static_cast<float>(count);
    return c;
}

void TranslatePoints(GesturePoint* points, int count, float dx, float dy) {
    for (int i = 0; i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
}

// Turns about the origin, so points must be centred first to turn about their own middle. Both old
// coordinates are read before either is overwritten, because each result needs both.
void RotatePoints(GesturePoint* points, int count, float radians) {
    const float c = std::cos(radians), s = std::sin(radians);
    for (int i = 0; i < count; ++i) {
        const float x = points[i].x, y = points[i].y;
        points[i].x = x * c - y * s;
        points[i].y = x * s + y * c;
    }
}

void ScalePoints(GesturePoint* points, int count, float sx, float sy) {
    for (int i = 0; i < count; ++i) {
        points[i].x *= sx;
        points[i].y *= sy;
    }
}

float PointDistance(GesturePoint a, GesturePoint b) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    return std::sqrt(dx * dx + dy * dy);
}

float PathDistance(const GesturePoint* a, const GesturePoint* b, int count) {
    float sum = 0;
    for (int i = 0; i < count; ++i) sum += PointDistance(a[i], b[i]);
    return sum / static_cast<float>(count);
}

// Turns a stack copy, so the search can try many angles on the same unturned samples. The copy's
// size is what limits count.
float DistanceAtAngle(const GesturePoint* points, int count, const GesturePoint* templ, float radians) {
    assert(count <= kMaxPoints && "samplePoints <= maxPoints");
    GesturePoint copy[kMaxPoints];
    for (int i = 0; i < count; ++i) copy[i] = points[i];
    RotatePoints(copy, count, radians);
    return PathDistance(copy, templ, count);
}

// Golden-section search: x1 < x2 are two probes inside [a, b], and f1 and f2 are their distances.
// With phi about 0.618 the first probes are about -0.185 and +0.185. It expects a single dip in
// the range; with several it may settle on a lesser one.
float DistanceAtBestAngle(const GesturePoint* points, int count, const GesturePoint* templ) {
    float a = -0.7853982f, b = 0.7853982f;
    const float phi = static_cast<float>(0.5 * (std::sqrt(5.0) - 1.0));
    float x1 = phi * a + (1 - phi) * b;
    float f1 = DistanceAtAngle(points, count, templ, x1);
    float x2 = (1 - phi) * a + phi * b;
    float f2 = DistanceAtAngle(points, count, templ, x2);
    // Each round cuts the range to 0.618 of its width and reuses one probe, so it costs one new
    // distance. From 1.571 the width falls below 0.1 after six rounds.
    while (std::fabs(static_cast<double>(b) - static_cast<double>(a)) > 0.1) {
        if (f1 < f2) {
            b = x2;
            x2 = x1;
            f2 = f1;
            x1 = phi * a + (1 - phi) * b;
            f1 = DistanceAtAngle(points, count, templ, x1);
        } else {
            a = x1;
            x1 = x2;
            f1 = f2;
            x2 = (1 - phi) * a + phi * b;
            f2 = DistanceAtAngle(points, count, templ, x2);
        }
    }
    return f1 < f2 ? f1 : f2;
}

std::optional<Normalised> Normalise(const GesturePoints& touchPoints) {
    const int n = static_cast<int>(touchPoints.size());
    if (n < kSampleCount) return std::nullopt;
    Normalised out;
    GesturePoint* s = out.samples;
    // Sampling by index: the first and the last touch point always.
    for (int i = 0; i < kSampleCount; ++i) {
        // Integer division spreads the picks over the indices: 31 points give 0, 2, 4 … 30, and 40
        // points give 0, 2, 5, 7 … 39.
        int k = ((n - 1) * i) / (kSampleCount - 1);
        if (k < 0) k = 0;
        s[i] = touchPoints[static_cast<size_t>(k)];
    }
    out.center = PointsCentroid(s, kSampleCount);
    TranslatePoints(s, kSampleCount, -out.center.x, -out.center.y);
    out.angle = static_cast<float>(std::atan2(static_cast<double>(s[0].y), static_cast<double>(s[0].x)));
    RotatePoints(s, kSampleCount, -out.angle);
    // Starting from 0 does not widen the box, since the samples are centred on the origin.
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (int i = 0; i < kSampleCount; ++i) {
        if (s[i].x < minX) minX = s[i].x;
        if (s[i].y < minY) minY = s[i].y;
        if (s[i].x > maxX) maxX = s[i].x;
        if (s[i].y > maxY) maxY = s[i].y;
    }
    const float w = maxX - minX, h = maxY - minY;
    const float size = w < h ? h : w;
    // All samples on one spot: no shape to compare.
    if (!(size > 0)) return std::nullopt;
    // One factor for both axes keeps the proportions: a box of 50 by 100 becomes 1 by 2.
    const float scale = 2 / size;
    ScalePoints(s, kSampleCount, scale, scale);
    // Scaling about the origin leaves the centroid there but for rounding, which this second shift
    // takes out.
    const GesturePoint c2 = PointsCentroid(s, kSampleCount);
    TranslatePoints(s, kSampleCount, -c2.x, -c2.y);
    // Very large coordinates can overflow a float in the steps above.
    for (int i = 0; i < kSampleCount; ++i)
        if (!std::isfinite(s[i].x) || !std::isfinite(s[i].y)) return std::nullopt;
    return out;
}

}  // namespace glgesture

// Appends to the points already held; it does not start a new stroke.
void GLGestureRecognizer::addPointList(const GesturePoints& points) {
    touchPoints_.insert(touchPoints_.end(), points.begin(), points.end());
}

std::optional<std::string> GLGestureRecognizer::findBestMatchCenterAngleScore(GesturePoint* center, float* angle,
                                                                              float* score) {
    using namespace glgesture;
    if (static_cast<int>(touchPoints_.size()) < kSampleCount) return std::string();
    const auto normalised = Normalise(touchPoints_);
    if (!normalised) {
        // Centre, angle and resampled points keep their earlier values here.
        if (score) *score = std::numeric_limits<float>::infinity();
        return std::nullopt;
    }
    if (center) *center = normalised->center;
    if (angle) *angle = normalised->angle;
    float best = std::numeric_limits<float>::infinity();
    const std::string* bestName = nullptr;
    for (const auto& [name, templ] : templates_) {
        // Files written here never hold another length; a damaged one is passed over.
        if (templ.size() != static_cast<size_t>(kSampleCount)) continue;
        const float d = DistanceAtBestAngle(normalised->samples, kSampleCount, templ.data());
        // Strictly less, so of equal templates the first in name order wins.
        if (d < best) {
            best = d;
            bestName = &name;
        }
    }
    if (score) *score = best;
    resampledPoints_.assign(normalised->samples, normalised->samples + kSampleCount);
    if (!bestName) return std::nullopt;
    return *bestName;
}

bool GLGestureRecognizer::customGesture(const std::string& name) {
    if (name.empty()) return false;
    const auto normalised = glgesture::Normalise(touchPoints_);
    if (!normalised) return false;
    // The entry is created only after normalising succeeded, so a refused stroke leaves an
    // existing template as it was.
    templates_[name].assign(normalised->samples, normalised->samples + glgesture::kSampleCount);
    return true;
}

bool GLGestureRecognizer::loadTemplatesFromJsonData(const std::string& path, std::string* error) {
    auto map = GesturePointsJson::readFile(path, GesturePointsJson::BadMember::FailAll, error);
    // Cleared before the result is looked at, so a failed load never leaves the earlier templates
    // in use.
    templates_.clear();
    if (!map) return false;
    for (const auto& [name, points] : *map) {
        if (points.size() != static_cast<size_t>(glgesture::kSampleCount)) {
            if (error) *error = "template \"" + name + "\" does not have 16 points";
            return false;
        }
    }
    // Moved in only once every member has passed, so a partly valid set is never kept.
    templates_ = std::move(*map);
    return true;
}

bool GLGestureRecognizer::saveTemplatesAsJsonData(const std::string& path) const {
    return GesturePointsJson::writeFile(path, templates_);
}
