/*
 * Holds the state of a view tree: geometry, child order, layout flags, hit testing and keyed
 * animations. Position and size live in the centre, bounds and transform; the frame is computed
 * from them, and coordinate conversion uses the same three values. Setters of animatable values
 * report to Animator before they write, and the presentation getters ask it for the value in
 * flight, falling back to the stored one. Parents own their children while children point back
 * weakly, so code that unlinks a view first takes its own reference. Timed ends of keyed
 * animations come through UIScheduler.
 */
#include "platform/ui/View.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/ui/Animator.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Touch.h"
#include "platform/ui/UIScheduler.h"
#include "platform/ui/Window.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/RunLoop.h"

namespace platform {

namespace {
// Views belong to the main thread; debug builds stop at the first change made elsewhere.
void checkMainThread(const char* what) {
#ifndef NDEBUG
    if (!isMainThread()) {
        std::fprintf(stderr, "View: %s called off the main thread\n", what);
        std::abort();
    }
#else
    (void)what;
#endif
}
}  // namespace

Rect contentRectForMode(ContentMode mode, Size c, const Rect& b) {
    double bw = b.size.width, bh = b.size.height;
    double x = b.origin.x, y = b.origin.y;
    switch (mode) {
    case ContentMode::ScaleToFill:
    case ContentMode::Redraw: return b;
    case ContentMode::ScaleAspectFit:
    case ContentMode::ScaleAspectFill: {
        if (c.width <= 0 || c.height <= 0) return b;
        double sx = bw / c.width, sy = bh / c.height;
        // Fit takes the smaller scale and fill the larger, and both centre the result: 100x50
        // content in 200x200 bounds at the origin scales by 2 to {0, 50, 200, 100} for fit, and by
        // 4 to {-100, 0, 400, 200} for fill.
        double s = mode == ContentMode::ScaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
        double w = c.width * s, h = c.height * s;
        return {x + (bw - w) / 2, y + (bh - h) / 2, w, h};
    }
    // From here on the content keeps its own size, so content larger than the bounds sticks out:
    // width 100 centred in width 60 starts at x - 20.
    case ContentMode::Center: return {x + (bw - c.width) / 2, y + (bh - c.height) / 2, c.width, c.height};
    case ContentMode::Top: return {x + (bw - c.width) / 2, y, c.width, c.height};
    case ContentMode::Bottom: return {x + (bw - c.width) / 2, y + bh - c.height, c.width, c.height};
    case ContentMode::Left: return {x, y + (bh - c.height) / 2, c.width, c.height};
    case ContentMode::Right: return {x + bw - c.width, y + (bh - c.height) / 2, c.width, c.height};
    case ContentMode::TopLeft: return {x, y, c.width, c.height};
    case ContentMode::TopRight: return {x + bw - c.width, y, c.width, c.height};
    case ContentMode::BottomLeft: return {x, y + bh - c.height, c.width, c.height};
    case ContentMode::BottomRight: return {x + bw - c.width, y + bh - c.height, c.width, c.height};
    }
    return b;
}

View::View(const Rect& frame) {
    Rect f = frame.standardized();
    bounds_ = {0, 0, f.size.width, f.size.height};
    center_ = {f.midX(), f.midY()};
}

View::~View() {
    for (auto& [key, k] : layerAnimations_)
        if (k.timer) UIScheduler::shared().cancel(k.timer);
    for (auto& sub : subviews_) sub->superview_.reset();
}

// Must run before the member is written: Animator gets only the view and the property, so the old
// value can be read from the view only up to this point.
void View::noteChange(AnimatableProperty p) { Animator::shared().willChange(*this, p); }

// ---- geometry

Rect View::frame() const {
    // Built around (0, 0) so that the transform turns and scales about the view's centre, then
    // moved to center_. The bounds origin plays no part, so changing it leaves the frame alone.
    Rect local{-bounds_.size.width / 2, -bounds_.size.height / 2, bounds_.size.width, bounds_.size.height};
    Rect r = transform_.apply(local);
    return r.offsetBy(center_.x, center_.y);
}

void View::setFrame(const Rect& frame) {
    checkMainThread("setFrame");
    Rect f = frame.standardized();
    setCenter({f.midX(), f.midY()});
    // With a transform the frame is its bounding box; its size is left alone then.
    if (transform_.isIdentity()) setBounds({bounds_.origin, f.size});
}

void View::setBounds(const Rect& b) {
    checkMainThread("setBounds");
    if (b == bounds_) return;
    noteChange(AnimatableProperty::Bounds);
    Size old = bounds_.size;
    bounds_ = b;
    // A new origin alone needs no layout; a new size marks layout and drawing and resizes the
    // children. bounds_ is already stored at this point because resizeSubviews reads the new size
    // from it.
    if (!(old == b.size)) {
        setNeedsLayout();
        setNeedsDisplay();
        resizeSubviews(old);
        if (auto s = superview()) s->setNeedsLayout();
    }
}

void View::setCenter(Point c) {
    if (c == center_) return;
    noteChange(AnimatableProperty::Center);
    center_ = c;
}

void View::setTransform(const AffineTransform& t) {
    if (t == transform_) return;
    noteChange(AnimatableProperty::Transform);
    transform_ = t;
}

void View::setAlpha(double a) {
    if (a == alpha_) return;
    noteChange(AnimatableProperty::Alpha);
    alpha_ = a;
}

void View::setHidden(bool h) {
    checkMainThread("setHidden");
    if (hidden_ == h) return;
    hidden_ = h;
    if (hiddenObservers_.empty()) return;
    auto observers = hiddenObservers_;  // an observer may remove itself
    for (auto& [token, fn] : observers) fn(*this, h);
}

int View::addHiddenObserver(std::function<void(View&, bool)> observer) {
    hiddenObservers_.emplace_back(nextObserverToken_, std::move(observer));
    return nextObserverToken_++;
}

void View::removeHiddenObserver(int token) {
    std::erase_if(hiddenObservers_, [token](const auto& p) { return p.first == token; });
}

void View::setBackgroundColor(std::optional<Color> c) {
    if (c == background_) return;
    noteChange(AnimatableProperty::BackgroundColor);
    background_ = c;
}

void View::resizeSubviews(Size oldSize) {
    if (!autoresizesSubviews_) return;
    for (auto& sub : subviews_) sub->autoresize(oldSize, bounds_.size);
}

void View::autoresize(Size oldSuper, Size newSuper) {
    unsigned m = autoresizingMask_;
    if (m == Autoresizing::None) return;
    Rect f = frame();
    // Share the change among the flexible parts, in proportion to their old lengths.
    auto axis = [](double pos, double len, double oldTotal, double newTotal, bool flexLead, bool flexLen,
                   bool flexTrail, double* outPos, double* outLen) {
        // Example: pos 10 and len 80 in a total of 100 that grows to 200 give delta 100 and trail
        // 10. With only the length flexible it becomes 180; with only the two margins flexible
        // each gets 50 and pos becomes 60; with all three, pos becomes 20 and len 160.
        double delta = newTotal - oldTotal;
        double lead = pos, trail = oldTotal - pos - len;
        double sum = (flexLead ? lead : 0) + (flexLen ? len : 0) + (flexTrail ? trail : 0);
        int count = int(flexLead) + int(flexLen) + int(flexTrail);
        *outPos = pos;
        *outLen = len;
        if (count == 0) return;
        // When the flexible parts add up to zero or less there is no proportion to follow, so each
        // gets an equal part. The trailing share is not stored, since it follows from position and
        // length.
        auto share = [&](double part) { return sum > 0 ? delta * part / sum : delta / count; };
        if (flexLead) *outPos = pos + share(lead);
        if (flexLen) *outLen = len + share(len);
    };
    double x, w, y, h;
    axis(f.origin.x, f.size.width, oldSuper.width, newSuper.width, m & Autoresizing::FlexibleLeftMargin,
         m & Autoresizing::FlexibleWidth, m & Autoresizing::FlexibleRightMargin, &x, &w);
    axis(f.origin.y, f.size.height, oldSuper.height, newSuper.height, m & Autoresizing::FlexibleTopMargin,
         m & Autoresizing::FlexibleHeight, m & Autoresizing::FlexibleBottomMargin, &y, &h);
    // Fixed margins can use up more than the new total: a flexible length of 80 with delta -100
    // would become -20, so sizes stop at 0.
    setFrame({x, y, std::max(w, 0.0), std::max(h, 0.0)});
}

// ---- hierarchy

std::shared_ptr<Window> View::window() const {
    // The lock gives null before a shared_ptr owns the view and during its destruction, so the
    // answer is then null, where shared_from_this would throw.
    std::shared_ptr<const View> v = std::static_pointer_cast<const View>(weak_from_this().lock());
    if (!v) return nullptr;
    while (v) {
        if (auto w = std::dynamic_pointer_cast<const Window>(v)) return std::const_pointer_cast<Window>(w);
        v = v->superview();
    }
    return nullptr;
}

void View::addSubview(const std::shared_ptr<View>& view) { insertAt(view, subviews_.size()); }

void View::insertSubviewAtIndex(const std::shared_ptr<View>& view, size_t index) { insertAt(view, index); }

void View::insertSubviewAboveSubview(const std::shared_ptr<View>& view, const View* sibling) {
    insertNextTo(view, sibling, true);
}

void View::insertSubviewBelowSubview(const std::shared_ptr<View>& view, const View* sibling) {
    insertNextTo(view, sibling, false);
}

void View::insertNextTo(const std::shared_ptr<View>& view, const View* sibling, bool above) {
    auto at = std::find_if(subviews_.begin(), subviews_.end(), [&](auto& s) { return s.get() == sibling; });
    if (at == subviews_.end()) return addSubview(view);
    size_t idx = size_t(at - subviews_.begin()) + (above ? 1 : 0);
    // Moving a view within this view: its own place is taken out first.
    auto own = std::find(subviews_.begin(), subviews_.end(), view);
    // Example: in [A, B, C], putting A above C finds C at 2 and gives idx 3; taking A out shifts C
    // down, so idx becomes 2 and the result is [B, C, A].
    if (own != subviews_.end() && own < at) --idx;
    insertAt(view, idx);
}

void View::insertAt(const std::shared_ptr<View>& view, size_t index) {
    checkMainThread("insertSubview");
    if (!view || view.get() == this || isDescendantOfView(view.get())) return;  // no cycles
    auto self = std::static_pointer_cast<View>(shared_from_this());
    auto keep = view;  // may be held only by the old parent
    auto oldParent = view->superview();
    Window* oldWindow = view->window().get();
    Window* newWindow = window().get();
    // Within the same parent this is only a reorder: no hook runs and no layout is requested. The
    // index counts places after the view has been taken out.
    if (oldParent.get() == this) {
        auto it = std::find(subviews_.begin(), subviews_.end(), view);
        subviews_.erase(it);
        subviews_.insert(subviews_.begin() + std::min(index, subviews_.size()), view);
        return;
    }
    if (oldParent) oldParent->detachChild(view.get());
    // The "will" hooks run before the new link exists. The "did" hooks wait until both the
    // back-link and the child list are set, so a subclass can use superview() and window() in
    // them.
    view->willMoveToSuperview(this);
    if (oldWindow != newWindow) view->notifyWillMoveToWindow(newWindow);
    view->superview_ = self;
    subviews_.insert(subviews_.begin() + std::min(index, subviews_.size()), view);
    view->didMoveToSuperview();
    if (oldWindow != newWindow) view->notifyDidMoveToWindow();
    didAddSubview(view.get());
    setNeedsLayout();
}

void View::notifyWillMoveToWindow(Window* newWindow) {
    willMoveToWindow(newWindow);
    for (auto& s : subviews_) s->notifyWillMoveToWindow(newWindow);
}

void View::notifyDidMoveToWindow() {
    didMoveToWindow();
    for (auto& s : subviews_) s->notifyDidMoveToWindow();
}

void View::detachChild(View* child) {
    auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](auto& v) { return v.get() == child; });
    if (it == subviews_.end()) return;
    auto keep = *it;
    willRemoveSubview(child);
    Window* w = window().get();
    child->willMoveToSuperview(nullptr);
    if (w) child->notifyWillMoveToWindow(nullptr);
    // The hooks above may have changed the child list and made the old iterator invalid, so the
    // place is looked up again. keep holds the child alive once the list lets go of it.
    it = std::find(subviews_.begin(), subviews_.end(), keep);
    if (it != subviews_.end()) subviews_.erase(it);
    child->superview_.reset();
    child->didMoveToSuperview();
    if (w) child->notifyDidMoveToWindow();
    setNeedsLayout();
}

void View::removeFromSuperview() {
    checkMainThread("removeFromSuperview");
    if (auto p = superview()) {
        // The parent's list may hold the last strong reference, so the view keeps itself alive
        // until detachChild has returned.
        auto keep = std::static_pointer_cast<View>(shared_from_this());
        p->detachChild(this);
    }
}

// The last child is the front one, and hitTest asks it first. Reordering touches only the list: no
// hooks, no layout request.
void View::bringSubviewToFront(const View* view) {
    auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](auto& v) { return v.get() == view; });
    if (it == subviews_.end()) return;
    auto v = *it;
    subviews_.erase(it);
    subviews_.push_back(v);
}

void View::sendSubviewToBack(const View* view) {
    auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](auto& v) { return v.get() == view; });
    if (it == subviews_.end()) return;
    auto v = *it;
    subviews_.erase(it);
    subviews_.insert(subviews_.begin(), v);
}

void View::exchangeSubviewAtIndexWithSubviewAtIndex(size_t a, size_t b) {
    if (a < subviews_.size() && b < subviews_.size()) std::swap(subviews_[a], subviews_[b]);
}

bool View::isDescendantOfView(const View* view) const {
    if (!view) return false;
    for (const View* v = this; v;) {
        if (v == view) return true;
        auto s = v->superview_.lock();
        v = s.get();
    }
    return false;
}

std::shared_ptr<View> View::viewWithTag(int tag) {
    if (tag_ == tag) return std::static_pointer_cast<View>(shared_from_this());
    for (auto& s : subviews_)
        if (auto found = s->viewWithTag(tag)) return found;
    return nullptr;
}

// ---- layout

void View::layoutIfNeeded() {
    checkMainThread("layoutIfNeeded");
    if (needsLayout_) {
        // Cleared first, so that a setNeedsLayout made during layoutSubviews is kept for the next
        // pass; resizing a child there causes one through setBounds.
        needsLayout_ = false;
        layoutSubviews();
    }
    auto subs = subviews_;  // layout may rearrange the children
    for (auto& s : subs) s->layoutIfNeeded();
}

void View::sizeToFit() {
    Size s = sizeThatFits(bounds_.size);
    Rect f = frame();
    setFrame({f.origin, s});
}

// ---- hit testing and conversion

bool View::pointInside(Point p, const Event*) const { return bounds_.contains(p); }

std::shared_ptr<View> View::hitTest(Point p, const Event* event) {
    if (hidden_ || !interaction_ || alpha_ < 0.01) return nullptr;
    // Children are asked only after this test, so the part of a child that sticks out of this view
    // gets no touch, clipped or not, unless pointInside is overridden.
    if (!pointInside(p, event)) return nullptr;
    // Front child first, since later children lie on top. The inverse of the child's transform
    // takes the point into its own coordinates.
    for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
        auto& s = *it;
        Point local = s->toSuperviewTransform().inverted().apply(p);
        if (auto hit = s->hitTest(local, event)) return hit;
    }
    return std::static_pointer_cast<View>(shared_from_this());
}

// Example: bounds {0, 0, 100, 50} with centre (60, 45) and no transform take (0, 0) to (-50, -25)
// and then to (10, 20), the frame's origin. With bounds origin (0, 30) the point (0, 30) lands
// there instead, which is how a changed origin scrolls the content.
AffineTransform View::toSuperviewTransform() const {
    // bounds point → centred → transformed → placed at the centre.
    return AffineTransform::translation(-bounds_.origin.x - bounds_.size.width / 2,
                                        -bounds_.origin.y - bounds_.size.height / 2)
        .concat(transform_)
        .concat(AffineTransform::translation(center_.x, center_.y));
}

namespace {
// From a view's coordinates to those of the root of its tree.
AffineTransform toRoot(const View* v) {
    // The loop stops at the view without a superview and leaves that view's own transform out, so
    // results are in the root's bounds coordinates.
    AffineTransform t;
    for (; v && v->superview(); v = v->superview().get()) t = t.concat(v->toSuperviewTransform());
    return t;
}
}  // namespace

Point View::convertPointToView(Point p, const View* to) const {
    AffineTransform t = toRoot(this);
    // Goes up to the root and down the other branch, so both views must share a root; when to is
    // null the point stays in root coordinates.
    if (to) t = t.concat(toRoot(to).inverted());
    return t.apply(p);
}

Point View::convertPointFromView(Point p, const View* from) const {
    if (from) return from->convertPointToView(p, this);
    return toRoot(this).inverted().apply(p);
}

Rect View::convertRectToView(const Rect& r, const View* to) const {
    AffineTransform t = toRoot(this);
    if (to) t = t.concat(toRoot(to).inverted());
    return t.apply(r);
}

Rect View::convertRectFromView(const Rect& r, const View* from) const {
    if (from) return from->convertRectToView(r, this);
    return toRoot(this).inverted().apply(r);
}

// ---- gestures and responders

void View::addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& g) {
    checkMainThread("addGestureRecognizer");
    if (!g) return;
    if (auto old = g->view()) old->removeGestureRecognizer(g.get());
    recognizers_.push_back(g);
    g->attachToView(std::static_pointer_cast<View>(shared_from_this()));
}

void View::removeGestureRecognizer(const GestureRecognizer* g) {
    auto it = std::find_if(recognizers_.begin(), recognizers_.end(), [&](auto& r) { return r.get() == g; });
    if (it == recognizers_.end()) return;
    auto keep = *it;
    recognizers_.erase(it);
    keep->attachToView(nullptr);
}

std::shared_ptr<Responder> View::nextResponder() const {
    if (auto o = nextOverride_.lock()) return o;
    return superview();
}

// ---- keyed layer animations

void View::addAnimation(LayerAnimation animation, const std::string& key) {
    // The old animation's timer must be cancelled before the key is used again, or it would end
    // the new animation early. Its didStop gets false.
    if (layerAnimations_.count(key)) stopLayerAnimation(key, false);
    animation.beginTime = Clock::monotonic();
    KeyedAnimation k{std::move(animation), 0};
    double active = k.animation.activeDuration();
    // An endless animation gets no timer and keeps 0, which cannot be mistaken for a real one
    // because UIScheduler's ids start at 1.
    if (std::isfinite(active)) {
        std::weak_ptr<Responder> weak = weak_from_this();
        k.timer = UIScheduler::shared().schedule(active, [weak, key] {
            auto self = std::static_pointer_cast<View>(weak.lock());
            if (!self) return;
            auto it = self->layerAnimations_.find(key);
            if (it == self->layerAnimations_.end()) return;
            it->second.timer = 0;
            // Copied first because the erase destroys the entry, and called last because didStop
            // may itself add or remove animations and make the iterator invalid.
            auto didStop = it->second.animation.didStop;
            if (it->second.animation.removedOnCompletion) self->layerAnimations_.erase(it);
            if (didStop) didStop(true);
        });
    }
    layerAnimations_[key] = std::move(k);
}

void View::stopLayerAnimation(const std::string& key, bool finished) {
    auto it = layerAnimations_.find(key);
    if (it == layerAnimations_.end()) return;
    // An entry kept after its end has timer 0 and a finite duration, so it does not count as
    // running and its didStop is not called a second time.
    bool running = it->second.timer != 0 || std::isinf(it->second.animation.activeDuration());
    if (it->second.timer) UIScheduler::shared().cancel(it->second.timer);
    auto didStop = it->second.animation.didStop;
    layerAnimations_.erase(it);
    // Goes through the scheduler so that didStop does not run inside the caller, which may be
    // halfway through addAnimation or the loop in removeAllAnimations.
    if (running && didStop) UIScheduler::shared().schedule(0, [didStop, finished] { didStop(finished); });
}

void View::removeAnimationForKey(const std::string& key) { stopLayerAnimation(key, false); }

void View::removeAllAnimations() {
    while (!layerAnimations_.empty()) stopLayerAnimation(layerAnimations_.begin()->first, false);
    Animator::shared().removeAnimations(*this);
}

const LayerAnimation* View::animationForKey(const std::string& key) const {
    auto it = layerAnimations_.find(key);
    return it == layerAnimations_.end() ? nullptr : &it->second.animation;
}

std::vector<std::string> View::animationKeys() const {
    std::vector<std::string> keys;
    for (auto& [k, v] : layerAnimations_) keys.push_back(k);
    return keys;
}

// ---- presentation values

Point View::presentationCenter() const {
    // AnimValue is read as a flat row of numbers: two for a centre, four for bounds or a colour,
    // six for a transform, one for alpha.
    AnimValue v;
    if (!Animator::shared().presentationValue(*this, AnimatableProperty::Center, &v)) return center_;
    return {v.v[0], v.v[1]};
}

Rect View::presentationBounds() const {
    AnimValue v;
    if (!Animator::shared().presentationValue(*this, AnimatableProperty::Bounds, &v)) return bounds_;
    return {v.v[0], v.v[1], v.v[2], v.v[3]};
}

AffineTransform View::presentationTransform() const {
    AnimValue v;
    if (!Animator::shared().presentationValue(*this, AnimatableProperty::Transform, &v)) return transform_;
    return {v.v[0], v.v[1], v.v[2], v.v[3], v.v[4], v.v[5]};
}

double View::presentationAlpha() const {
    AnimValue v;
    if (!Animator::shared().presentationValue(*this, AnimatableProperty::Alpha, &v)) return alpha_;
    return v.v[0];
}

std::optional<Color> View::presentationBackgroundColor() const {
    AnimValue v;
    if (!Animator::shared().presentationValue(*this, AnimatableProperty::BackgroundColor, &v)) return background_;
    return Color{v.v[0], v.v[1], v.v[2], v.v[3]};
}

void View::animateWithDuration(double duration, const std::function<void()>& animations,
                               std::function<void(bool)> completion) {
    Animator::shared().animate(duration, 0, AnimationOption::None, animations, std::move(completion));
}

void View::animateWithDuration(double duration, double delay, unsigned options, const std::function<void()>& animations,
                               std::function<void(bool)> completion) {
    Animator::shared().animate(duration, delay, options, animations, std::move(completion));
}

void View::performWithoutAnimation(const std::function<void()>& actions) {
    Animator::shared().performWithoutAnimation(actions);
}

}  // namespace platform
