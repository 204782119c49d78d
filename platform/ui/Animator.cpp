/*
 * Turns property changes made inside a block into timed interpolations. While a block runs, the
 * top entry of the transaction stack collects the first old value of each property a view reports
 * through willChange. When the block ends, animate reads the new values and makes one record per
 * changed property, tied together by a group that holds the completion and a timer. Nothing ticks
 * here: presentationValue computes the shown value from the clock when asked. Groups end either
 * through finishGroup, when the timer fires, or through dropRecord, when their last record is
 * replaced or removed.
 */
#include "platform/ui/Animator.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "platform/dispatch/Clock.h"
#include "platform/ui/TimingCurve.h"
#include "platform/ui/UIScheduler.h"

namespace platform {

namespace {
std::atomic<bool> g_enabled{true};

// Bits 16 and 17 of the options hold the curve. CurveEaseInOut is 0 there, so options that name no
// curve reach the default case.
double curve(unsigned options, double p) {
    using timing_curve::Curve;
    switch (options & (3u << 16)) {
    case AnimationOption::CurveEaseIn: return timing_curve::eased(Curve::EaseIn, p);
    case AnimationOption::CurveEaseOut: return timing_curve::eased(Curve::EaseOut, p);
    case AnimationOption::CurveLinear: return timing_curve::eased(Curve::Linear, p);
    default: return timing_curve::eased(Curve::EaseInEaseOut, p);
    }
}

// Null when no shared_ptr owns the view, for example one on the stack; the static cast passes null
// through.
std::shared_ptr<View> owned(View& view) { return std::static_pointer_cast<View>(view.weak_from_this().lock()); }
}  // namespace

Animator& Animator::shared() {
    // Never deleted, so no destructor runs at exit while other static objects may still use it.
    static Animator* a = new Animator();
    return *a;
}

bool Animator::areAnimationsEnabled() { return g_enabled; }
void Animator::setAnimationsEnabled(bool e) { g_enabled = e; }

// Reads the model value, which during an animation is already the end value. Slots past n stay 0,
// so comparing two values of the same property compares just what was set.
AnimValue Animator::valueOf(const View& view, AnimatableProperty p) {
    AnimValue v;
    switch (p) {
    case AnimatableProperty::Center: {
        Point c = view.center();
        v.v = {c.x, c.y};
        v.n = 2;
        break;
    }
    case AnimatableProperty::Bounds: {
        Rect b = view.bounds();
        v.v = {b.origin.x, b.origin.y, b.size.width, b.size.height};
        v.n = 4;
        break;
    }
    case AnimatableProperty::Transform: {
        AffineTransform t = view.transform();
        v.v = {t.a, t.b, t.c, t.d, t.tx, t.ty};
        v.n = 6;
        break;
    }
    case AnimatableProperty::Alpha:
        v.v = {view.alpha()};
        v.n = 1;
        break;
    case AnimatableProperty::BackgroundColor: {
        Color c = view.backgroundColor().value_or(Color::clearColor());
        v.v = {c.red, c.green, c.blue, c.alpha};
        v.n = 4;
        break;
    }
    }
    return v;
}

void Animator::performWithoutAnimation(const std::function<void()>& actions) {
    // A non-recording entry on top hides a recording block around it, because willChange looks at
    // the top entry alone. Changes made here therefore take effect without a record even inside
    // animate.
    transactions_.push_back({false, {}});
    if (actions) actions();
    transactions_.pop_back();
}

void Animator::willChange(View& view, AnimatableProperty p) {
    if (transactions_.empty() || !transactions_.back().recording) return;
    auto& changes = transactions_.back().changes;
    // The first change of a property in a block fixes its start value. If alpha goes 1, 0.5, 0,
    // the one entry keeps from = 1, and animate later reads 0 as the end.
    for (const auto& c : changes)
        if (c.key == &view && c.property == p) return;
    auto self = owned(view);
    if (!self) return;  // a view nobody owns cannot be animated
    AnimValue from;
    // A property that is already moving starts from the value on screen rather than its model
    // value, so a replacement animation does not jump.
    if (!presentationValue(view, p, &from)) from = valueOf(view, p);
    changes.push_back({self, &view, p, from});
}

void Animator::animate(double duration, double delay, unsigned options, const std::function<void()>& animations,
                       std::function<void(bool)> completion) {
    if (!areAnimationsEnabled() || duration <= 0) {
        // The changes still happen, at once, and the completion still gets true, through the
        // scheduler as in the other early exit.
        performWithoutAnimation(animations);
        completeSoon(std::move(completion), true);
        return;
    }
    transactions_.push_back({true, {}});
    if (animations) animations();
    // The transaction is taken off the stack before its changes are handled, so an enclosing block
    // is on top again.
    Transaction t = std::move(transactions_.back());
    transactions_.pop_back();

    int gid = nextGroup_++;
    double start = Clock::monotonic() + std::max(delay, 0.0);
    int made = 0;
    for (auto& change : t.changes) {
        auto view = change.view.lock();
        if (!view) continue;
        // The block has run, so the model now holds the last value set. A property that ended
        // where it started gets no record.
        AnimValue to = valueOf(*view, change.property);
        if (to == change.from) continue;
        // A new animation of the same value replaces the running one.
        auto old = std::find_if(records_.begin(), records_.end(), [&](const Record& r) {
            return r.property == change.property && r.view.lock() == view;
        });
        // At most one record exists per view and property. Marking the old group first matters
        // when it has other records left: its timer still fires, and the completion then gets
        // false.
        if (old != records_.end()) {
            groups_[old->group].interrupted = true;
            dropRecord(old);
        }
        records_.push_back({view, change.property, change.from, to, start, duration, options, gid});
        ++made;
    }
    if (made == 0) {
        completeSoon(std::move(completion), true);
        return;
    }
    Group& g = groups_[gid];
    g.completion = std::move(completion);
    g.records = made;
    // A repeating group gets no timer, so it ends only when its records are dropped. Otherwise a
    // delay of 0.2 and a duration of 0.3 fire the timer after 0.5 seconds, the moment the records
    // reach their end.
    if (!(options & AnimationOption::Repeat))
        g.timer = UIScheduler::shared().schedule(std::max(delay, 0.0) + duration, [this, gid] { finishGroup(gid); });
}

// Erasing invalidates iterators into records_, so callers must not use theirs afterwards. The
// group lives on while it has other records: with center and alpha in one block, dropping center
// lowers the count from 2 to 1 and leaves the timer running.
void Animator::dropRecord(std::vector<Record>::iterator it) {
    int gid = it->group;
    records_.erase(it);
    auto g = groups_.find(gid);
    if (g == groups_.end()) return;
    if (--g->second.records > 0) return;
    // Every value of the block was stopped early: it did not finish.
    if (g->second.timer) UIScheduler::shared().cancel(g->second.timer);
    auto completion = std::move(g->second.completion);
    groups_.erase(g);
    completeSoon(std::move(completion), false);
}

void Animator::finishGroup(int gid) {
    auto g = groups_.find(gid);
    if (g == groups_.end()) return;
    // Records and group are gone before the completion is called, so it can start new animations,
    // which change both containers, without touching anything still in use here.
    std::erase_if(records_, [gid](const Record& r) { return r.group == gid; });
    bool finished = !g->second.interrupted;
    auto completion = std::move(g->second.completion);
    groups_.erase(g);
    if (completion) completion(finished);
}

void Animator::completeSoon(std::function<void(bool)> completion, bool finished) {
    if (!completion) return;
    // Handed to the scheduler instead of called in place, since callers may be in the middle of
    // walking changes or records.
    UIScheduler::shared().schedule(0, [c = std::move(completion), finished] { c(finished); });
}

void Animator::removeAnimations(const View& view) {
    // The search starts over after each drop because the erase invalidates the iterator. Records
    // whose view has died are cleared on the same pass.
    for (;;) {
        auto it = std::find_if(records_.begin(), records_.end(), [&](const Record& r) {
            auto v = r.view.lock();
            return !v || v.get() == &view;
        });
        if (it == records_.end()) break;
        groups_[it->group].interrupted = true;
        dropRecord(it);
    }
}

AnimValue Animator::interpolate(const Record& r, double now) {
    double p = r.duration > 0 ? (now - r.start) / r.duration : 1;
    // Before the start time, which includes the delay, the old value stays on show.
    if (p <= 0) return r.from;
    if (r.options & AnimationOption::Repeat) {
        // An autoreversing cycle spans two durations, out and back. At p = 3.5 the remainder is
        // 1.5, which the fold below turns into 0.5 on the way back. Without autoreverse, 3.5
        // leaves 0.5 on the way out.
        double cycle = (r.options & AnimationOption::Autoreverse) ? 2 : 1;
        p = std::fmod(p, cycle);
    } else if (p >= 1) {
        return r.to;
    }
    if (p > 1) p = 2 - p;  // the way back of an autoreversing pass
    double e = curve(r.options, std::clamp(p, 0.0, 1.0));
    // Copying the end value supplies n; the loop then overwrites the slots in use.
    AnimValue out = r.to;
    for (int i = 0; i < out.n; ++i) out.v[i] = r.from.v[i] + (r.to.v[i] - r.from.v[i]) * e;
    return out;
}

bool Animator::presentationValue(const View& view, AnimatableProperty p, AnimValue* out) const {
    for (const auto& r : records_) {
        if (r.property != p) continue;
        auto v = r.view.lock();
        if (v.get() != &view) continue;
        *out = interpolate(r, Clock::monotonic());
        return true;
    }
    return false;
}

std::vector<Animator::Record> Animator::records() const { return records_; }

std::vector<Animator::Record> Animator::recordsForView(const View& view) const {
    std::vector<Record> out;
    for (const auto& r : records_)
        if (r.view.lock().get() == &view) out.push_back(r);
    return out;
}

}  // namespace platform
