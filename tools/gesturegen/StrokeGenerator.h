#pragma once
// Seeded one-stroke shapes for measuring the gesture recogniser: a shape is a path through
// a few random corners, smoothed or not; it is drawn as a finger would draw it, at a size,
// rotation and place, with a number of touch points at even or uneven speed and with
// jitter. A library keeps only shapes the recogniser tells apart (each scores above the
// acceptance threshold against every kept one), so that a miss is the drawing's fault.
// Nothing here tunes the recogniser.
#include <cstdint>
#include <string>
#include <vector>

#include "app/gesture/recognizer/GesturePoint.h"

namespace gesturegen {

struct Shape {
    std::string name;
    // The path's corners in a unit box; the stroke runs from the first to the last.
    std::vector<GesturePoint> corners;
    bool smooth = false;
};

struct Drawing {
    int points = 60;            // touch points of the stroke
    bool unevenSpeed = false;   // the finger slows and speeds up along the path
    double jitter = 0;          // hand tremor: standard deviation as a share of the size
    double size = 150;          // the larger side of the shape, in points
    double rotation = 0;        // radians, about the shape's centre
    GesturePoint at{160, 120};  // where the centre lands
};

// A random shape of 3 to 6 corners.
Shape randomShape(uint32_t seed);
// The shape drawn once; the seed drives the speed profile and the jitter.
GesturePoints draw(const Shape& shape, const Drawing& drawing, uint32_t seed);

// Up to `count` shapes that the recogniser tells apart when drawn cleanly, tried from
// consecutive seeds starting at `firstSeed` (at most `tries` of them).
std::vector<Shape> library(size_t count, uint32_t firstSeed, int tries = 5000);

// The score of a stroke against one clean drawing of the shape.
float scoreAgainst(const GesturePoints& stroke, const Shape& shape);

}  // namespace gesturegen
