/*
 * Turns calls with screen points into touch events. Each finger id leads to one Touch, updated in
 * place from down to up, and to the window it began in, which receives the events. Taps, long
 * presses, pans and swipes are sequences of these calls with advanceClock between them, and they
 * end by running what is due. The place, time and count of the last lift are kept so that the next
 * touch down can continue a multi-tap. Keys go straight to the Keyboard without touches.
 */
#include "platform/ui/EventInjector.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Pump.h"
#include "platform/ui/ButtonPanel.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Touch.h"
#include "platform/ui/UIScheduler.h"
#include "platform/ui/ViewTreePrinter.h"
#include "platform/ui/Window.h"

namespace platform {

namespace {
// The window is held weakly, so a finger does not keep a closed window alive; its later moves are
// then dropped.
struct Finger {
    std::shared_ptr<Touch> touch;
    std::weak_ptr<Window> window;
};
// Fingers on the glass; main thread only, as all of the UI.
std::map<int, Finger> g_fingers;
// Ids only count up, so a late call with the id of a lifted finger does not reach a newer one.
int g_nextId = 1;
// Where and when the last finger went up, for tap counts.
Point g_lastUp{-1e9, -1e9};
// The far-off starting values make the first touch neither near nor recent, so its tap count is 1.
double g_lastUpTime = -1e9;
int g_lastTapCount = 0;

constexpr double kTapHold = 0.05;  // time a finger stays down in a tap
constexpr double kTapGap = 0.1;    // time between the taps of a multi-tap
}  // namespace

// A finger over no window still gets an id and an entry, but sends no event and keeps its location
// in screen points.
int EventInjector::touchDown(Point screenPoint) {
    auto window = Window::windowAtPoint(screenPoint);
    int id = g_nextId++;
    auto touch = std::make_shared<Touch>();
    double now = Clock::monotonic();
    bool sameSpot = std::hypot(screenPoint.x - g_lastUp.x, screenPoint.y - g_lastUp.y) <= 40;
    bool quick = now - g_lastUpTime <= TapGestureRecognizer::kMaxTapInterval;
    // Three quick touches on one spot count 1, 2, 3; one that comes too late or more than 40
    // points away starts again at 1.
    touch->tapCount_ = sameSpot && quick ? g_lastTapCount + 1 : 1;
    touch->timestamp_ = now;
    touch->phase_ = TouchPhase::Began;
    touch->location_ = touch->previous_ = window ? window->convertPointFromScreen(screenPoint) : screenPoint;
    g_fingers[id] = {touch, window};
    if (window) {
        Event e;
        e.timestamp_ = now;
        e.touches_ = {touch};
        window->sendEvent(e);
    }
    return id;
}

// The finger stays with the window it began in, even when the point has left that window. Unknown
// ids are ignored.
void EventInjector::touchMove(int id, Point screenPoint) {
    auto it = g_fingers.find(id);
    if (it == g_fingers.end()) return;
    auto touch = it->second.touch;
    auto window = it->second.window.lock();
    if (!window) return;
    // Has to come before the new location is stored, as the difference of the two is the step of
    // this move.
    touch->previous_ = touch->location_;
    touch->location_ = window->convertPointFromScreen(screenPoint);
    touch->timestamp_ = Clock::monotonic();
    touch->phase_ = TouchPhase::Moved;
    Event e;
    e.timestamp_ = touch->timestamp_;
    e.touches_ = {touch};
    window->sendEvent(e);
}

void EventInjector::finish(int id, bool cancelled) {
    auto it = g_fingers.find(id);
    if (it == g_fingers.end()) return;
    auto touch = it->second.touch;
    auto window = it->second.window.lock();
    // Erased before the event goes out, so a second lift of the same id, even from a handler, does
    // nothing.
    g_fingers.erase(it);
    touch->previous_ = touch->location_;
    touch->timestamp_ = Clock::monotonic();
    touch->phase_ = cancelled ? TouchPhase::Cancelled : TouchPhase::Ended;
    // A cancelled touch leaves the last lift as it was and so takes no part in tap counts.
    if (!cancelled) {
        // Back to screen points, because touchDown compares the spot on the screen.
        g_lastUp = window ? window->convertPointToScreen(touch->location_) : touch->location_;
        g_lastUpTime = touch->timestamp_;
        g_lastTapCount = touch->tapCount_;
    }
    if (!window) return;
    Event e;
    e.timestamp_ = touch->timestamp_;
    e.touches_ = {touch};
    window->sendEvent(e);
}

void EventInjector::touchUp(int id) { finish(id, false); }

void EventInjector::touchesUp(const std::vector<int>& ids) {
    // Group the fingers by window; each window gets one event with all of its fingers.
    std::vector<std::pair<std::shared_ptr<Window>, TouchList>> events;
    // One time for all the fingers, so they go up at the same moment.
    double now = Clock::monotonic();
    for (int id : ids) {
        auto it = g_fingers.find(id);
        if (it == g_fingers.end()) continue;
        auto touch = it->second.touch;
        auto window = it->second.window.lock();
        g_fingers.erase(it);
        touch->previous_ = touch->location_;
        touch->timestamp_ = now;
        touch->phase_ = TouchPhase::Ended;
        // Each finger overwrites these values, so the last known id in the list decides what the
        // next tap count builds on.
        g_lastUp = window ? window->convertPointToScreen(touch->location_) : touch->location_;
        g_lastUpTime = now;
        g_lastTapCount = touch->tapCount_;
        if (!window) continue;
        // With fingers 1 and 2 in one window and 3 in another, the first window gets an event with
        // two touches and the second an event with one.
        auto slot = std::find_if(events.begin(), events.end(), [&](auto& e) { return e.first == window; });
        if (slot == events.end()) slot = events.insert(events.end(), {window, {}});
        slot->second.push_back(touch);
    }
    // Sent only after the loop above, so a handler finds every listed finger already ended.
    for (auto& [window, touches] : events) {
        Event e;
        e.timestamp_ = now;
        e.touches_ = touches;
        window->sendEvent(e);
    }
}
void EventInjector::touchCancel(int id) { finish(id, true); }

// For two taps the clock runs 0.05 down, 0.1 between and 0.05 down. The gap must stay within
// kMaxTapInterval, or the second touch would count as a first tap. With taps below 1 only the due
// timers run.
void EventInjector::tap(Point p, int taps) {
    for (int i = 0; i < taps; ++i) {
        if (i > 0) advanceClock(kTapGap);
        int id = touchDown(p);
        advanceClock(kTapHold);
        touchUp(id);
    }
    runDueTimers();
}

// Timers that fall due during the hold fire inside advanceClock, while the finger is still down.
void EventInjector::longPress(Point p, double seconds) {
    int id = touchDown(p);
    advanceClock(seconds);
    touchUp(id);
    runDueTimers();
}

void EventInjector::pan(Point from, Point to, double seconds, int steps) {
    // Guards the division below against zero steps.
    if (steps < 1) steps = 1;
    int id = touchDown(from);
    for (int i = 1; i <= steps; ++i) {
        advanceClock(seconds / steps);
        // The last step has f = 1, so the finger reaches the end point before it is lifted. With
        // 0.3 seconds and 10 steps, each move comes 0.03 seconds after the one before.
        double f = double(i) / steps;
        touchMove(id, {from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f});
    }
    touchUp(id);
    runDueTimers();
}

// Only one direction is used: with several bits set the first in the order right, left, up, down
// wins, and with none the finger stays in place. The default length gives five moves of 20 points.
void EventInjector::swipe(Point from, unsigned direction, double length) {
    Point to = from;
    if (direction & SwipeDirection::Right)
        to.x += length;
    else if (direction & SwipeDirection::Left)
        to.x -= length;
    else if (direction & SwipeDirection::Up)
        to.y -= length;
    else if (direction & SwipeDirection::Down)
        to.y += length;
    pan(from, to, 0.15, 5);
}

bool EventInjector::typeText(const std::string& text) {
    bool ok = Keyboard::shared().typeText(text);
    runDueTimers();
    return ok;
}

bool EventInjector::pressDeleteKey() {
    bool ok = Keyboard::shared().pressDelete();
    runDueTimers();
    return ok;
}

bool EventInjector::pressReturnKey() {
    bool ok = Keyboard::shared().pressReturn();
    runDueTimers();
    return ok;
}

// Goes through a real touch at the button's centre, so true means that the button was found and
// tapped, not that its action ran.
bool EventInjector::tapAlertButton(const std::string& title) {
    auto panel = ButtonPanel::frontmost();
    if (!panel) return false;
    auto button = panel->buttonViewWithTitle(title);
    auto window = button ? button->window() : nullptr;
    if (!window) return false;
    Rect b = button->bounds();
    Point p = window->convertPointToScreen(button->convertPointToView(b.center(), nullptr));
    tap(p);
    return true;
}

void EventInjector::runDueTimers() { pumpUntilIdle(); }

// On a real clock nothing waits, so the steps of a gesture follow each other at once. On the fake
// clock the condition given to the pump is never true, so only the time bound ends it; a negative
// time counts as 0.
void EventInjector::advanceClock(double seconds) {
    if (!std::dynamic_pointer_cast<FakeClock>(Clock::current())) {
        pumpUntilIdle();
        return;
    }
    // The pump moves the fake clock from one due timer to the next, up to the bound.
    pumpUntil([] { return false; }, Duration(std::max(seconds, 0.0)));
}

// False both when there is no image to write and when writing it fails.
bool EventInjector::screenshot(const std::string& path) {
    auto image = Renderer::renderScreen();
    return image && image->writePNG(path);
}

std::string EventInjector::viewTree() { return ViewTreePrinter::printScreen(); }

}  // namespace platform
