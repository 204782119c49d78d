/*
 * Makes random shapes, draws them as strokes and picks out those that the gesture recogniser can
 * tell apart. A shape is only a few corners; drawing turns it into a path and samples touch points
 * along it, and scoring teaches a new recogniser one shape and measures a stroke against it. The
 * library search joins these steps, testing each candidate against the shapes already kept. All
 * randomness comes from seeds given by the caller, so equal arguments give equal results with the
 * same standard library.
 */
#include "tools/gesturegen/StrokeGenerator.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include "app/gesture/recognizer/GLGestureRecognizer.h"

namespace gesturegen {

namespace {

// A lower score is a closer match, so two shapes count as different only when their scores lie
// above this.
constexpr double kThreshold = 0.45;

struct P {
    double x, y;
};

// The path of a shape as a dense polyline in its unit box (smooth shapes through a
// Catmull-Rom spline of the corners).
std::vector<P> path(const Shape& shape) {
    std::vector<P> c;
    for (const auto& g : shape.corners) c.push_back({g.x, g.y});
    if (!shape.smooth || c.size() < 3) return c;
    std::vector<P> out;
    for (size_t i = 0; i + 1 < c.size(); ++i) {
        // At either end the missing neighbour is replaced by the end corner itself. With four
        // corners and i = 2, p3 is c[3], the same as p2.
        const P p0 = c[i == 0 ? 0 : i - 1], p1 = c[i], p2 = c[i + 1], p3 = c[std::min(i + 2, c.size() - 1)];
        // t runs from 0 to 15/16, as t = 1 would repeat the start of the next piece. The last
        // corner is therefore added after the loop, and four corners give 3 * 16 + 1 = 49 points.
        for (int s = 0; s < 16; ++s) {
            const double t = s / 16.0, t2 = t * t, t3 = t2 * t;
            out.push_back({0.5 * (2 * p1.x + (-p0.x + p2.x) * t + (2 * p0.x - 5 * p1.x + 4 * p2.x - p3.x) * t2 +
                                  (-p0.x + 3 * p1.x - 3 * p2.x + p3.x) * t3),
                           0.5 * (2 * p1.y + (-p0.y + p2.y) * t + (2 * p0.y - 5 * p1.y + 4 * p2.y - p3.y) * t2 +
                                  (-p0.y + 3 * p1.y - 3 * p2.y + p3.y) * t3)});
        }
    }
    out.push_back(c.back());
    return out;
}

// The point at a share u (0 … 1) of the path's length.
P along(const std::vector<P>& line, const std::vector<double>& cumulative, double u) {
    // Needs a line of at least two points, with cumulative[i] the length up to line[i]. For
    // lengths 0, 3, 5 and u = 0.8 the target is 4, so i = 2 and f = 0.5, halfway along the last
    // piece. The limits on i keep i - 1 valid at u = 0 and catch rounding past the end.
    const double target = u * cumulative.back();
    auto it = std::lower_bound(cumulative.begin(), cumulative.end(), target);
    size_t i = static_cast<size_t>(std::max<std::ptrdiff_t>(1, it - cumulative.begin()));
    i = std::min(i, line.size() - 1);
    const double seg = cumulative[i] - cumulative[i - 1];
    // Two equal neighbouring points make a piece of length 0, which must not be divided by.
    const double f = seg > 0 ? (target - cumulative[i - 1]) / seg : 0;
    return {line[i - 1].x + f * (line[i].x - line[i - 1].x), line[i - 1].y + f * (line[i].y - line[i - 1].y)};
}

}  // namespace

Shape randomShape(uint32_t seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> unit(0, 1);
    Shape shape;
    shape.name = "shape" + std::to_string(seed);
    // Gives 3 to 6 corners. The order of the calls to rng is part of the result: changing it
    // changes the shape of every seed.
    const int corners = 3 + static_cast<int>(rng() % 4);
    shape.smooth = rng() % 2 == 0;
    for (int i = 0; i < corners; ++i)
        shape.corners.push_back({static_cast<float>(unit(rng)), static_cast<float>(unit(rng))});
    return shape;
}

GesturePoints draw(const Shape& shape, const Drawing& drawing, uint32_t seed) {
    std::mt19937 rng(seed);
    std::normal_distribution<double> tremor(0, 1);
    const std::vector<P> line = path(shape);
    std::vector<double> cumulative{0};
    for (size_t i = 1; i < line.size(); ++i)
        cumulative.push_back(cumulative.back() + std::hypot(line[i].x - line[i - 1].x, line[i].y - line[i - 1].y));
    // Uneven speed: the touch times are even, the distance covered per step follows a
    // speed that swings between about a third and twice the mean along the stroke.
    const double phase = std::uniform_real_distribution<double>(0, 6.283)(rng);
    const double cycles = std::uniform_real_distribution<double>(1, 3)(rng);
    std::vector<double> shares(static_cast<size_t>(drawing.points));
    double total = 0;
    for (int i = 0; i < drawing.points; ++i) {
        const double t = drawing.points > 1 ? static_cast<double>(i) / (drawing.points - 1) : 0;
        // Stored before the speed is added, and the last point adds none, so the last share equals
        // the total and the stroke ends at the path's end. Three points at even speed get 0, 1, 2,
        // which become 0, 0.5 and 1.
        shares[static_cast<size_t>(i)] = total;
        // The speed stays at or above 1 - 0.7 = 0.3, so the stroke never stops or runs backwards.
        const double speed = drawing.unevenSpeed ? 1 + 0.7 * std::sin(phase + cycles * 6.283 * t) : 1;
        if (i + 1 < drawing.points) total += speed;
    }
    std::vector<P> raw;
    double minX = 1e9, minY = 1e9, maxX = -1e9, maxY = -1e9;
    for (auto share : shares) {
        const P p = along(line, cumulative, total > 0 ? share / total : 0);
        raw.push_back(p);
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    // One factor for both axes keeps the proportions, with the longer side becoming drawing.size.
    // The 1e-9 avoids a division by zero when all points coincide.
    const double side = std::max({maxX - minX, maxY - minY, 1e-9});
    const double k = drawing.size / side;
    const double cx = (minX + maxX) / 2, cy = (minY + maxY) / 2;
    const double c = std::cos(drawing.rotation), s = std::sin(drawing.rotation);
    GesturePoints out;
    for (const P& p : raw) {
        // Jitter is a share of the size: 0.01 at a size of 200 gives a standard deviation of 2.
        // The rotation follows, about the centre of the box, and then the move to drawing.at.
        const double x = (p.x - cx) * k + tremor(rng) * drawing.jitter * drawing.size;
        const double y = (p.y - cy) * k + tremor(rng) * drawing.jitter * drawing.size;
        out.push_back(
            {static_cast<float>(x * c - y * s + drawing.at.x), static_cast<float>(x * s + y * c + drawing.at.y)});
    }
    return out;
}

// Infinity means no match at all, either because the shape could not be learned or because the
// search left the score as it was. The library search takes that as clearly different.
float scoreAgainst(const GesturePoints& stroke, const Shape& shape) {
    GLGestureRecognizer recognizer;
    recognizer.addPointList(draw(shape, Drawing{}, 0));
    if (!recognizer.customGesture(shape.name)) return std::numeric_limits<float>::infinity();
    // Clears the points of the shape just learned, or the stroke would be appended to them.
    recognizer.resetTouches();
    recognizer.addPointList(stroke);
    float score = std::numeric_limits<float>::infinity();
    (void)recognizer.findBestMatchCenterAngleScore(nullptr, nullptr, &score);  // only the score is wanted
    return score;
}

std::vector<Shape> library(size_t count, uint32_t firstSeed, int tries) {
    std::vector<Shape> kept;
    for (int i = 0; i < tries && kept.size() < count; ++i) {
        // Seeds count up from firstSeed, and the earlier shape wins over a later one like it. When
        // the tries run out the result is shorter than count, which callers have to check.
        const Shape candidate = randomShape(firstSeed + static_cast<uint32_t>(i));
        const GesturePoints clean = draw(candidate, Drawing{}, 0);
        // Too small a path to draw (corners on top of each other) is no shape.
        if (!glgesture::Normalise(clean)) continue;
        bool apart = true;
        for (const auto& other : kept) {
            // Scored in both directions, since swapping stroke and shape may change the score. The
            // negated form also rejects a score that is not a number.
            if (!(scoreAgainst(clean, other) > kThreshold) ||
                !(scoreAgainst(draw(other, Drawing{}, 0), candidate) > kThreshold)) {
                apart = false;
                break;
            }
        }
        if (apart) kept.push_back(candidate);
    }
    return kept;
}

}  // namespace gesturegen
