#pragma once
// Strokes for the gesture tests: smooth and cornered one-stroke shapes. Header-only.
#include <cmath>

#include "app/gesture/recognizer/GesturePoint.h"

namespace gesture_test {

// A smooth open curve (three quarters of a circle that tightens), n points.
inline GesturePoints curl(int n, float scale = 100, float dx = 0, float dy = 0, float rotation = 0) {
    GesturePoints points;
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(n - 1);
        const float a = 4.7f * t;
        const float r = scale * (1 - 0.5f * t);
        const float x = r * std::cos(a), y = r * std::sin(a);
        points.push_back({x * std::cos(rotation) - y * std::sin(rotation) + dx,
                          x * std::sin(rotation) + y * std::cos(rotation) + dy});
    }
    return points;
}

// A "Z": three straight strokes, n points spread over them.
inline GesturePoints zed(int n, float size = 100) {
    const GesturePoint corners[] = {{0, 0}, {size, 0}, {0, size}, {size, size}};
    GesturePoints points;
    for (int i = 0; i < n; ++i) {
        const float t = 3.0f * static_cast<float>(i) / static_cast<float>(n - 1);
        const int seg = t >= 3 ? 2 : static_cast<int>(t);
        const float f = t - static_cast<float>(seg);
        points.push_back({corners[seg].x + f * (corners[seg + 1].x - corners[seg].x),
                          corners[seg].y + f * (corners[seg + 1].y - corners[seg].y)});
    }
    return points;
}

}  // namespace gesture_test
