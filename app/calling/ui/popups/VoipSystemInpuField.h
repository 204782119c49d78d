#pragma once
// The text field of the area-code pop-up: skin colours, a thin border, text inset 5 points
// on each side, and no paste. Main thread.
#include <string>

#include "platform/ui/TextField.h"

class VoipSystemInpuField : public platform::TextField {
public:
    VoipSystemInpuField(const platform::Rect& frame, const std::string& placeholder);
    std::string className() const override { return "VoipSystemInpuField"; }
    bool canPerformAction(const std::string& action) const override;
    platform::Rect textRectForBounds(const platform::Rect& bounds) const override;
    platform::Rect editingRectForBounds(const platform::Rect& bounds) const { return textRectForBounds(bounds); }
};
