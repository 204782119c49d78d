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
    // Whether the row's command strip takes the contact's own colour (contact rows) or the
    // plain colour (the dial pad's call-log and search rows).
    virtual bool colorfulOperationStrip() const { return true; }
};
