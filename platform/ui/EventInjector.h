#pragma once
// The device side of the screen: fingers put down, moved and lifted at screen points, the
// usual gestures made of them, the clock moved on, screenshots and the view tree as text.
// Tests and the phone simulator drive the UI through these calls only. Main thread.
#include <string>
#include <vector>

#include "platform/ui/Geometry.h"

namespace platform {

class EventInjector {
public:
    // A finger down at a screen point; returns its id for the calls below.
    static int touchDown(Point screenPoint);
    static void touchMove(int touchId, Point screenPoint);
    static void touchUp(int touchId);
    // Lifts several fingers in one touch event (the fingers of one window; others are
    // lifted one at a time).
    static void touchesUp(const std::vector<int>& touchIds);
    static void touchCancel(int touchId);

    // Gestures built from the calls above; time moves on the clock between the steps.
    static void tap(Point screenPoint, int taps = 1);
    static void longPress(Point screenPoint, double seconds = 1.0);
    static void pan(Point from, Point to, double seconds = 0.3, int steps = 10);
    // direction: one of SwipeDirection; a quick stroke of that length.
    static void swipe(Point from, unsigned direction, double length = 100);

    // The keyboard stand-in: text typed key by key into the first responder, and the
    // delete and return keys. False when no text input has the keyboard.
    static bool typeText(const std::string& text);
    static bool pressDeleteKey();
    static bool pressReturnKey();

    // Taps the button of that title on the frontmost alert or action sheet; false when
    // none shows such a button.
    static bool tapAlertButton(const std::string& title);

    // Moves the fake clock on by that much, running the main run loop and firing its
    // timers at their due times along the way. With the real clock it only runs what is due.
    static void advanceClock(double seconds);
    // Runs the main run loop until idle, without moving the clock.
    static void runDueTimers();

    // What the screen shows, as PNG at the screen scale.
    static bool screenshot(const std::string& path);
    static std::string viewTree();

private:
    static void finish(int touchId, bool cancelled);
};

}  // namespace platform
