#pragma once
// Small geometry shared by the gesture recognisers; private to platform/ui.
#include <cmath>

#include "platform/ui/Geometry.h"
#include "platform/ui/Touch.h"
#include "platform/ui/View.h"

namespace platform::gesture_math {
inline double distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

inline bool isActive(const Touch& t) { return t.phase() != TouchPhase::Ended && t.phase() != TouchPhase::Cancelled; }

inline Point toView(Point windowPoint, const View* view) {
    return view ? view->convertPointFromView(windowPoint, nullptr) : windowPoint;
}
}  // namespace platform::gesture_math
