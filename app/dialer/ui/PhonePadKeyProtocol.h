#pragma once
// What the keys tell their owner (the dial-pad page or the call-and-delete bar), and what
// they tell the press-animation view. Every operation may be left as it is.
#include <memory>
#include <string>

#include "app/gesture/ui/pad/GesturePadKeyDelegate.h"

class SuperKey;

class PhonePadKeyProtocol : public PhonePadGestureDelegate {
public:
    virtual void clickPhonePadKey(const std::string& keyText) { (void)keyText; }
    virtual void deleteInputNumer() {}
    virtual void deleteAllInputNumber() {}
    // 1: switch to the QWERTY pad, 0: back to the T9 pad.
    virtual void clickKeyBoardChanged(int keyboard) { (void)keyboard; }
    virtual void clickPaste() {}
};

class PhonePadPressProtocol {
public:
    virtual ~PhonePadPressProtocol() = default;
    virtual void setAnimationKeyValue(const std::shared_ptr<SuperKey>& key) = 0;
    virtual void stopPressViewAnimation() = 0;
};
