/*
 * Gives the layer a clear background and marks it not opaque.
 */
#include "app/gesture/PhonePadGestureView.h"

PhonePadGestureView::PhonePadGestureView(const platform::Rect& frame) : platform::View(frame) {
    setBackgroundColor(platform::Color::clearColor());
    setOpaque(false);
}
