#pragma once
// Text drawing shared by the keys: one line in "Helvetica-Light", centred and clipped.
#include <string>

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"

namespace KeyDrawing {
void drawText(const std::string& text, double size, const platform::Color& color, const platform::Rect& rect);
}  // namespace KeyDrawing
