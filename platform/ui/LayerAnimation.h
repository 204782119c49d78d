#pragma once
// A keyed animation of one layer value, added to a view under a key and read by the renderer.
// A group ("group" or any animation with members) runs its members on one clock: each
// member starts at its own offset into the group, has no effect before it and keeps its end
// value after it, for as long as the group is kept. A key-frame animation gives its values
// (equally spaced in time) or, for "position", a path the view's centre follows.
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class Image;
class ShapePath;

enum class MediaTiming { Linear, EaseIn, EaseOut, EaseInEaseOut };

struct LayerAnimation {
    // "transform.rotation.z" (also "transform.rotation"), "transform.scale", "opacity",
    // "strokeEnd" (of a shape layer), "position" (along a path), "contents" (from one
    // image to another) or "group".
    std::string keyPath;
    double fromValue = 0;
    double toValue = 0;
    double duration = 0.25;
    double repeatCount = 0;  // kRepeatForever for ever
    bool autoreverses = false;
    bool removedOnCompletion = true;  // false: stays, at its end values, until removed
    bool additive = false;            // rotation and scale are added to the view's transform either way
    MediaTiming timing = MediaTiming::Linear;
    // Start within the group it belongs to (members only).
    double beginOffset = 0;
    // The images of a "contents" animation: cross-faded from one to the other.
    std::shared_ptr<Image> fromContents, toContents;
    // Key-frame values, equally spaced over the duration, in place of from and to (two or
    // more; linear between neighbours).
    std::vector<double> values;
    // The path of a "position" animation: the centre is at the point of that fraction of
    // its length.
    std::shared_ptr<const ShapePath> path;
    // The members of a group.
    std::vector<LayerAnimation> animations;
    // Called once: finished is false when the animation was removed before its end.
    std::function<void(bool finished)> didStop;

    // Filled in when added: monotonic clock time of its start.
    double beginTime = 0;

    static constexpr double kRepeatForever = std::numeric_limits<double>::infinity();

    bool isGroup() const { return keyPath == "group" || !animations.empty(); }
    // Total active time: duration × passes (× 2 when autoreversing); infinite for ever.
    double activeDuration() const;
    // Timed progress (0 to 1, curve applied) at monotonic time t, clamped after the end.
    double progressAt(double t) const;
    // The value at monotonic time t (clamped to the last value after the end).
    double valueAt(double t) const;
    // The value at a timed progress (key frames or from and to).
    double valueAtProgress(double p) const;

    // One animated value in effect at time t: a member of a group, or the animation itself.
    struct Effect {
        const LayerAnimation* animation;
        double progress;  // 0 to 1
        double value;     // numeric key paths
    };
    // The values in effect at time t, members of a group in order (a member before its begin
    // offset has none).
    std::vector<Effect> effectsAt(double t) const;
};

}  // namespace platform
