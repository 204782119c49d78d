#pragma once
// Stand-in until app/gesture: the transparent layer over a keypad that records drawn
// gestures; it is never in gesture mode, and every touch passes on unchanged.
#include <memory>

#include "app/gesture/GesturePadKeyDelegate.h"
#include "platform/ui/View.h"

class PhonePadGestureView : public platform::View, public GesturePadKeyDelegate {
public:
    explicit PhonePadGestureView(const platform::Rect& frame);
    std::string className() const override { return "PhonePadGestureView"; }

    bool preGesturePadState() const override { return false; }
    bool isGestureMode() const override { return false; }

    std::shared_ptr<PhonePadGestureDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<PhonePadGestureDelegate> delegate) { delegate_ = std::move(delegate); }

private:
    std::weak_ptr<PhonePadGestureDelegate> delegate_;
};
