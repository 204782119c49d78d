#pragma once
// One point of a drawn stroke: a pair of 32-bit floats in the coordinates of the view the
// stroke was drawn in. The recogniser computes in this precision.
#include <vector>

struct GesturePoint {
    float x = 0;
    float y = 0;
    bool operator==(const GesturePoint&) const = default;
};

using GesturePoints = std::vector<GesturePoint>;
