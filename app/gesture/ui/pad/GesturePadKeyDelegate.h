#pragma once
// What the keys and the press view ask of the gesture layer over a keypad, and what the
// layer tells its owner.
#include <string>

class GesturePadKeyDelegate {
public:
    virtual ~GesturePadKeyDelegate() = default;
    // Whether the layer was already in gesture mode before the current touch.
    virtual bool preGesturePadState() const { return false; }
    // Whether the current touch has become a drawn gesture.
    virtual bool isGestureMode() const { return false; }
};

class PhonePadGestureDelegate {
public:
    virtual ~PhonePadGestureDelegate() = default;
    // A stroke ended and was recognised as the named gesture.
    virtual void onWillChangeGestureRecginzer(const std::string& gestureName) { (void)gestureName; }
};
