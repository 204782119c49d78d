#pragma once
// A keyed animation of one layer value, added to a view under a key and read by the renderer.
#include <functional>
#include <limits>
#include <string>

namespace platform {

struct LayerAnimation {
    // "transform.rotation.z" (also "transform.rotation"), "transform.scale" or "opacity".
    std::string keyPath;
    double fromValue = 0;
    double toValue = 0;
    double duration = 0.25;
    double repeatCount = 0;  // kRepeatForever for ever
    bool autoreverses = false;
    bool removedOnCompletion = true;
    bool additive = false;  // rotation and scale are added to the view's transform either way
    // Called once: finished is false when the animation was removed before its end.
    std::function<void(bool finished)> didStop;

    // Filled in when added: monotonic clock time of its start.
    double beginTime = 0;

    static constexpr double kRepeatForever = std::numeric_limits<double>::infinity();

    // Total active time: duration × passes (× 2 when autoreversing); infinite for ever.
    double activeDuration() const;
    // The value at monotonic time t (clamped to the last value after the end).
    double valueAt(double t) const;
};

}  // namespace platform
