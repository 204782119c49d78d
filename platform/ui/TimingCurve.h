#pragma once
// The timing curves of view animations (Animator) and layer animations; private to
// platform/ui.
#include <algorithm>

namespace platform::timing_curve {

enum class Curve { Linear, EaseIn, EaseOut, EaseInEaseOut };

// Cubic Bézier timing curve through (0,0), (x1,y1), (x2,y2), (1,1).
inline double bezier(double x1, double y1, double x2, double y2, double x) {
    auto coord = [](double p1, double p2, double t) {
        double u = 1 - t;
        return 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t;
    };
    double lo = 0, hi = 1, t = x;
    for (int i = 0; i < 40; ++i) {
        t = (lo + hi) / 2;
        (coord(x1, x2, t) < x ? lo : hi) = t;
    }
    return coord(y1, y2, t);
}

// Progress `p` (clamped to 0...1) through the curve; the ends are exact.
inline double eased(Curve curve, double p) {
    if (p <= 0 || p >= 1) return std::clamp(p, 0.0, 1.0);
    switch (curve) {
    case Curve::Linear: return p;
    case Curve::EaseIn: return bezier(0.42, 0, 1, 1, p);
    case Curve::EaseOut: return bezier(0, 0, 0.58, 1, p);
    case Curve::EaseInEaseOut: return bezier(0.42, 0, 0.58, 1, p);
    }
    return p;
}

}  // namespace platform::timing_curve
