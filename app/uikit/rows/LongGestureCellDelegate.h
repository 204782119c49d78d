#pragma once
// What a list's long-press operation mode asks of a row: its record, whether it takes part,
// and that the mode opened or closed for it.
#include <any>

class LongGestureCellDelegate {
public:
    virtual ~LongGestureCellDelegate() = default;
    virtual const std::any& currentData() const = 0;
    virtual void setLongGestureMode(bool on) = 0;
    virtual bool supportLongGestureMode() const = 0;
};
