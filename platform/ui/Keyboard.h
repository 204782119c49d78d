#pragma once
// The on-screen keyboard stand-in. A text input shows it when it becomes the first
// responder and hides it when it resigns; moving between two inputs keeps it up. Show and
// hide post notifications (default centre, no sender) whose payload gives the frames in
// screen points and the animation's length. Typing comes from the device side
// (EventInjector::typeText and the key presses). Main thread only.
#include <string>

#include "platform/foundation/Value.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/TextInput.h"

namespace platform {

class Keyboard {
public:
    static constexpr const char* kWillShowNotification = "KeyboardWillShowNotification";
    static constexpr const char* kDidShowNotification = "KeyboardDidShowNotification";
    static constexpr const char* kWillHideNotification = "KeyboardWillHideNotification";
    static constexpr const char* kDidHideNotification = "KeyboardDidHideNotification";
    // Payload keys: frames as arrays (x, y, width, height), the duration in seconds.
    static constexpr const char* kFrameBeginKey = "KeyboardFrameBegin";
    static constexpr const char* kFrameEndKey = "KeyboardFrameEnd";
    static constexpr const char* kAnimationDurationKey = "KeyboardAnimationDuration";
    static constexpr double kHeight = 216;
    static constexpr double kAnimationDuration = 0.25;

    static Keyboard& shared();

    bool isVisible() const { return visible_; }
    // Where the keyboard stands on the screen while visible; below the screen otherwise.
    Rect frame() const;
    KeyboardType type() const { return type_; }

    // Called by text inputs.
    void show(KeyboardType type);
    void hide();

    // A frame out of a notification's payload.
    static Rect frameFromUserInfo(const Value& userInfo, const char* key);

    // Device side: keys reach the first responder when it is a text input and the
    // keyboard is up; they are dropped otherwise. Returns whether they reached one.
    bool typeText(const std::string& text);
    bool pressDelete();
    bool pressReturn();

    // Puts the keyboard down without notifications (tests).
    void reset();

private:
    friend class KeyboardHandOver;
    Keyboard() = default;
    void post(const char* name, const Rect& begin, const Rect& end);
    bool visible_ = false;
    KeyboardType type_ = KeyboardType::Default;
    int handOver_ = 0;
    bool hidePending_ = false;
};

// Held while focus moves from one text input to another, so that the keyboard stays up.
class KeyboardHandOver {
public:
    KeyboardHandOver();
    ~KeyboardHandOver();
    KeyboardHandOver(const KeyboardHandOver&) = delete;
    KeyboardHandOver& operator=(const KeyboardHandOver&) = delete;
};

}  // namespace platform
