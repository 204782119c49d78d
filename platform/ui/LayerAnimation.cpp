#include "platform/ui/LayerAnimation.h"

#include <cmath>

namespace platform {

double LayerAnimation::activeDuration() const {
    double passes = repeatCount > 0 ? repeatCount : 1;
    if (std::isinf(passes)) return passes;
    return duration * passes * (autoreverses ? 2 : 1);
}

double LayerAnimation::valueAt(double t) const {
    if (duration <= 0) return toValue;
    double local = t - beginTime;
    if (local <= 0) return fromValue;
    double active = activeDuration();
    if (local >= active) local = active;
    double cycle = autoreverses ? 2 * duration : duration;
    double inCycle = std::fmod(local, cycle);
    if (local >= active && !std::isinf(active)) inCycle = inCycle == 0 ? cycle : inCycle;
    double p = inCycle / duration;
    if (autoreverses && p > 1) p = 2 - p;
    if (p > 1) p = 1;
    return fromValue + (toValue - fromValue) * p;
}

}  // namespace platform
