#pragma once
// Block animations: changes made to views inside an animation block are recorded with their
// start and end values, move on the clock (the model value is the end value at once, the
// presentation value moves), and the block's completion runs with finished = true when the
// clock passes the end, false when the animation was stopped or replaced before it.
// Main thread only.
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/ui/View.h"

namespace platform {

namespace AnimationOption {
enum : unsigned {
    None = 0,
    LayoutSubviews = 1 << 0,
    AllowUserInteraction = 1 << 1,
    BeginFromCurrentState = 1 << 2,
    Repeat = 1 << 3,
    Autoreverse = 1 << 4,
    CurveEaseInOut = 0 << 16,
    CurveEaseIn = 1 << 16,
    CurveEaseOut = 2 << 16,
    CurveLinear = 3 << 16,
    // Transitions are accepted and drawn as a plain change.
    TransitionNone = 0 << 20,
    TransitionFlipFromLeft = 1 << 20,
    TransitionFlipFromRight = 2 << 20,
    TransitionCurlUp = 3 << 20,
    TransitionCurlDown = 4 << 20,
    TransitionCrossDissolve = 5 << 20,
    TransitionFlipFromTop = 6 << 20,
    TransitionFlipFromBottom = 7 << 20,
};
}

struct AnimValue {
    std::array<double, 6> v{};
    int n = 0;
    bool operator==(const AnimValue&) const = default;
};

class Animator {
public:
    static Animator& shared();

    struct Record {
        std::weak_ptr<View> view;
        AnimatableProperty property;
        AnimValue from, to;
        double start = 0;  // monotonic time, delay included
        double duration = 0;
        unsigned options = 0;
        int group = 0;
    };

    void animate(double duration, double delay, unsigned options, const std::function<void()>& animations,
                 std::function<void(bool)> completion);
    void performWithoutAnimation(const std::function<void()>& actions);
    static bool areAnimationsEnabled();
    static void setAnimationsEnabled(bool enabled);

    // Called by a view before it changes an animatable value.
    void willChange(View& view, AnimatableProperty p);
    // The value shown now, when an animation runs on it.
    bool presentationValue(const View& view, AnimatableProperty p, AnimValue* out) const;
    // Stops the view's block animations: their completions get finished = false.
    void removeAnimations(const View& view);

    std::vector<Record> records() const;
    std::vector<Record> recordsForView(const View& view) const;

    static AnimValue valueOf(const View& view, AnimatableProperty p);

private:
    Animator() = default;
    struct Group {
        std::function<void(bool)> completion;
        int timer = 0;
        bool interrupted = false;
        int records = 0;
    };
    struct Pending {
        std::weak_ptr<View> view;
        const View* key;
        AnimatableProperty property;
        AnimValue from;
    };
    struct Transaction {
        bool recording;
        std::vector<Pending> changes;
    };
    void dropRecord(std::vector<Record>::iterator it);
    void finishGroup(int group);
    void completeSoon(std::function<void(bool)> completion, bool finished);
    static AnimValue interpolate(const Record& r, double now);

    std::vector<Record> records_;
    std::map<int, Group> groups_;
    std::vector<Transaction> transactions_;
    int nextGroup_ = 1;
};

}  // namespace platform
