#include "platform/ui/LayerAnimation.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Cubic Bézier timing curve through (0,0), (x1,y1), (x2,y2), (1,1).
double bezier(double x1, double y1, double x2, double y2, double x) {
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

double eased(MediaTiming timing, double p) {
    if (p <= 0 || p >= 1) return std::clamp(p, 0.0, 1.0);
    switch (timing) {
    case MediaTiming::Linear: return p;
    case MediaTiming::EaseIn: return bezier(0.42, 0, 1, 1, p);
    case MediaTiming::EaseOut: return bezier(0, 0, 0.58, 1, p);
    case MediaTiming::EaseInEaseOut: return bezier(0.42, 0, 0.58, 1, p);
    }
    return p;
}

}  // namespace

double LayerAnimation::activeDuration() const {
    double passes = repeatCount > 0 ? repeatCount : 1;
    if (std::isinf(passes)) return passes;
    return duration * passes * (autoreverses ? 2 : 1);
}

double LayerAnimation::progressAt(double t) const {
    if (duration <= 0) return 1;
    double local = t - beginTime;
    if (local <= 0) return 0;
    double active = activeDuration();
    if (local >= active) local = active;
    double cycle = autoreverses ? 2 * duration : duration;
    double inCycle = std::fmod(local, cycle);
    if (local >= active && !std::isinf(active)) inCycle = inCycle == 0 ? cycle : inCycle;
    double p = inCycle / duration;
    if (autoreverses && p > 1) p = 2 - p;
    if (p > 1) p = 1;
    return eased(timing, p);
}

double LayerAnimation::valueAt(double t) const { return fromValue + (toValue - fromValue) * progressAt(t); }

std::vector<LayerAnimation::Effect> LayerAnimation::effectsAt(double t) const {
    std::vector<Effect> out;
    if (!isGroup()) {
        double p = progressAt(t);
        out.push_back({this, p, fromValue + (toValue - fromValue) * p});
        return out;
    }
    // Group time stops at the group's end; members are clipped to it.
    double local = std::min(t - beginTime, activeDuration());
    for (const auto& m : animations) {
        if (local < m.beginOffset) continue;
        LayerAnimation timed = m;
        timed.beginTime = beginTime + m.beginOffset;
        double p = timed.progressAt(beginTime + local);
        out.push_back({&m, p, m.fromValue + (m.toValue - m.fromValue) * p});
    }
    return out;
}

}  // namespace platform
