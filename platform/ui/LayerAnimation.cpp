/*
 * Turns a clock time into animated numbers in two steps: time becomes an eased progress from 0 to
 * 1, then progress becomes a value. A group does this for each member that has started, on the
 * group's own clock. No state is kept between calls, so times can be sampled in any order.
 */
#include "platform/ui/LayerAnimation.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/TimingCurve.h"

namespace platform {

namespace {

double eased(MediaTiming timing, double p) {
    using timing_curve::Curve;
    switch (timing) {
    case MediaTiming::Linear: return timing_curve::eased(Curve::Linear, p);
    case MediaTiming::EaseIn: return timing_curve::eased(Curve::EaseIn, p);
    case MediaTiming::EaseOut: return timing_curve::eased(Curve::EaseOut, p);
    case MediaTiming::EaseInEaseOut: return timing_curve::eased(Curve::EaseInEaseOut, p);
    }
    return timing_curve::eased(Curve::Linear, p);
}

}  // namespace

double LayerAnimation::activeDuration() const {
    double passes = repeatCount > 0 ? repeatCount : 1;
    // Returned before the multiplication, because infinity times a zero duration would be NaN.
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
    // At the very end a remainder of 0 means a full cycle, not a new start. With duration 1 and
    // repeatCount 2, local 2 gives inCycle 1 and p 1; autoreversed, inCycle 2 folds back to p 0.
    if (local >= active && !std::isinf(active)) inCycle = inCycle == 0 ? cycle : inCycle;
    double p = inCycle / duration;
    if (autoreverses && p > 1) p = 2 - p;
    if (p > 1) p = 1;
    return eased(timing, p);
}

double LayerAnimation::valueAt(double t) const { return valueAtProgress(progressAt(t)); }

double LayerAnimation::valueAtProgress(double p) const {
    if (values.size() < 2) return fromValue + (toValue - fromValue) * p;
    const double at = std::clamp(p, 0.0, 1.0) * double(values.size() - 1);
    // Keeps progress 1 inside the last segment: with three values, i is 1 and the fraction 1 gives
    // values[2].
    const size_t i = std::min(size_t(at), values.size() - 2);
    return values[i] + (values[i + 1] - values[i]) * (at - double(i));
}

std::vector<LayerAnimation::Effect> LayerAnimation::effectsAt(double t) const {
    std::vector<Effect> out;
    if (!isGroup()) {
        double p = progressAt(t);
        out.push_back({this, p, valueAtProgress(p)});
        return out;
    }
    // Group time stops at the group's end; members are clipped to it.
    double local = std::min(t - beginTime, activeDuration());
    for (const auto& m : animations) {
        if (local < m.beginOffset) continue;
        // The copy takes the group's clock; the effect points at the member itself, so it lasts
        // only as long as this list does.
        LayerAnimation timed = m;
        timed.beginTime = beginTime + m.beginOffset;
        double p = timed.progressAt(beginTime + local);
        out.push_back({&m, p, m.valueAtProgress(p)});
    }
    return out;
}

}  // namespace platform
