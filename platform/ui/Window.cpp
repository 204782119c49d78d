/*
 * Keeps the registry of shown windows and the key window, swaps a window's root page and routes
 * touches. An event's new touches are bound to a view and to recognisers by hit testing, and later
 * phases of the same touch reuse that binding. Recognisers get their touches before the views do.
 * The registry holds weak references, so showing a window does not keep it alive.
 */
#include "platform/ui/Window.h"

#include <algorithm>
#include <map>

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Touch.h"
#include "platform/ui/ViewController.h"
#include "platform/base/Mutex.h"

namespace platform {

namespace {
// Windows are main-thread objects; the registry is guarded for readers on other threads.
Mutex g_windowMutex;
std::vector<std::weak_ptr<Window>> g_shown GUARDED_BY(g_windowMutex);
std::weak_ptr<Window> g_key GUARDED_BY(g_windowMutex);
// Grows by one with each makeKeyAndVisible() call and gives the window its place among those of
// equal level.
long g_order GUARDED_BY(g_windowMutex) = 0;
}  // namespace

Window::~Window() = default;

void Window::setRootViewController(std::shared_ptr<ViewController> page) {
    if (page == root_) return;
    // The local copy keeps the old page alive after root_ is reset, so it can still get its
    // did-disappear hook once its view is out of the window.
    if (auto old = root_) {
        old->beginAppearanceTransition(false, false);
        if (old->isViewLoaded()) old->view()->removeFromSuperview();
        root_.reset();
        old->endAppearanceTransition();
    }
    root_ = std::move(page);
    if (!root_) return;
    auto v = root_->view();
    v->setFrame(bounds());
    root_->beginAppearanceTransition(true, false);
    addSubview(v);
    root_->endAppearanceTransition();
}

void Window::setWindowLevel(double level) { level_ = level; }

void Window::makeKeyAndVisible() {
    setHidden(false);
    auto self = std::static_pointer_cast<Window>(shared_from_this());
    MutexLock lock(g_windowMutex);
    // Drops dead entries and this window's earlier one, so showing it again leaves one entry with
    // a newer order, in front of its level.
    std::erase_if(g_shown, [&](auto& w) { return w.expired() || w.lock() == self; });
    order_ = ++g_order;
    g_shown.push_back(self);
    g_key = self;
}

void Window::makeKeyWindow() {
    MutexLock lock(g_windowMutex);
    g_key = std::static_pointer_cast<Window>(shared_from_this());
}

bool Window::isKeyWindow() const {
    MutexLock lock(g_windowMutex);
    return g_key.lock().get() == this;
}

std::vector<std::shared_ptr<Window>> Window::visibleWindows() {
    std::vector<std::shared_ptr<Window>> out;
    {
        MutexLock lock(g_windowMutex);
        for (auto& w : g_shown)
            if (auto s = w.lock(); s && !s->isHidden()) out.push_back(s);
    }
    // Level decides first, then order. Windows with (level, order) of (0, 3), (1000, 2) and (0, 1)
    // come out as (0, 1), (0, 3), (1000, 2). The strong references taken above let this run
    // without the lock.
    std::stable_sort(out.begin(), out.end(), [](auto& a, auto& b) {
        return a->level_ != b->level_ ? a->level_ < b->level_ : a->order_ < b->order_;
    });
    return out;
}

std::shared_ptr<Window> Window::keyWindow() {
    MutexLock lock(g_windowMutex);
    return g_key.lock();
}

std::shared_ptr<Window> Window::windowAtPoint(Point p) {
    auto windows = visibleWindows();
    // Goes from front to back. A window whose hitTest() finds nothing lets the point through to
    // the one behind it.
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        Point inWindow = (*it)->toSuperviewTransform().inverted().apply(p);
        if ((*it)->hitTest(inWindow, nullptr)) return *it;
    }
    return nullptr;
}

// Must run before the new touch is added to activeTouches_, or the touch would count as another
// one and block itself. Finished and destroyed touches are dropped first. A null hit is still
// blocked while an exclusive view has a touch.
bool Window::blockedByExclusiveTouch(const View* hit) {
    std::erase_if(activeTouches_, [](auto& w) {
        auto t = w.lock();
        return !t || t->phase() == TouchPhase::Ended || t->phase() == TouchPhase::Cancelled;
    });
    bool othersDown = !activeTouches_.empty();
    if (hit && hit->isExclusiveTouch() && othersDown) return true;
    for (auto& w : activeTouches_)
        if (auto t = w.lock(); t && t->view() && t->view()->isExclusiveTouch()) return true;
    return false;
}

void Window::sendEvent(Event& event) {
    auto self = std::static_pointer_cast<Window>(shared_from_this());
    // A new touch goes to the view under it and to the recognisers from there up.
    for (auto& t : event.touches_) {
        // Touches in other phases keep the view and recognisers they were given when they began.
        if (t->phase_ != TouchPhase::Began) continue;
        t->window_ = self;
        auto hit = hitTest(t->location_, &event);
        t->recognizers_.clear();
        // A blocked touch is left with no view and no recognisers, so its later phases are
        // delivered to nobody.
        if (blockedByExclusiveTouch(hit.get())) {
            t->view_.reset();
            continue;
        }
        t->view_ = hit;
        // Stored even when nothing was hit, so such a touch also keeps a new one off an exclusive
        // view.
        activeTouches_.push_back(t);
        for (auto v = hit; v; v = v->superview())
            for (auto& g : v->gestureRecognizers()) {
                if (!g->isEnabled()) continue;
                auto d = g->delegate();
                if (d && !d->gestureRecognizerShouldReceiveTouch(*g, *t)) continue;
                t->recognizers_.push_back(g);
            }
    }
    // Recognisers first, each with its touches of this event, one phase at a time.
    std::vector<std::shared_ptr<GestureRecognizer>> involved;
    // Collects each recogniser once, in order of first mention, which puts those of the hit view
    // before those of its superviews. The strong references hold them through the delivery.
    for (auto& t : event.touches_)
        for (auto& g : t->recognizers_)
            if (std::find(involved.begin(), involved.end(), g) == involved.end()) involved.push_back(g);
    for (auto& g : involved) {
        // A recogniser with one finger moving and another lifting in the same event gets two
        // calls, Moved and then Ended.
        for (TouchPhase phase :
             {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Stationary, TouchPhase::Ended, TouchPhase::Cancelled}) {
            TouchList mine;
            for (auto& t : event.touches_)
                if (t->phase_ == phase &&
                    std::find(t->recognizers_.begin(), t->recognizers_.end(), g) != t->recognizers_.end())
                    mine.push_back(t);
            if (!mine.empty()) g->deliverTouches(phase, mine, event);
        }
    }
    // Then the views, for touches no recogniser took away, in the order of their first
    // touch in the event.
    std::vector<std::pair<std::shared_ptr<View>, std::map<TouchPhase, TouchList>>> byView;
    for (auto& t : event.touches_) {
        auto v = t->view();
        // Read after the recognisers have run, so a change they make to this flag already counts
        // for the current event.
        if (!v || !t->deliveredToView_) continue;
        auto entry = std::find_if(byView.begin(), byView.end(), [&](auto& e) { return e.first == v; });
        if (entry == byView.end()) entry = byView.insert(byView.end(), {v, {}});
        entry->second[t->phase_].push_back(t);
    }
    for (auto& entry : byView) {
        auto& [view, phases] = entry;
        // The map orders the phases by their enum values. Stationary touches go to touchesMoved()
        // as well, so a view with one moved and one resting finger gets that call twice.
        for (auto& [phase, touches] : phases) {
            switch (phase) {
            case TouchPhase::Began: view->touchesBegan(touches, event); break;
            case TouchPhase::Moved:
            case TouchPhase::Stationary: view->touchesMoved(touches, event); break;
            case TouchPhase::Ended: view->touchesEnded(touches, event); break;
            case TouchPhase::Cancelled: view->touchesCancelled(touches, event); break;
            }
        }
    }
    // Comes last, so recognisers are not reset until the views have had the event too.
    for (auto& g : involved) g->resetIfDone();
}

}  // namespace platform
