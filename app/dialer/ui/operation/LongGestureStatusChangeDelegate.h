#pragma once
// What a list hears from its long-press controller when the operation mode opens or closes.
class LongGestureStatusChangeDelegate {
public:
    virtual ~LongGestureStatusChangeDelegate() = default;
    virtual void enterLongGestureMode() = 0;
    virtual void exitLongGestureMode() = 0;
    virtual void exitLongGestureModeWithHintButton() {}
};
