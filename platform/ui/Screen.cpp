/*
 * Answers screen geometry from the device profile, holding no state of its own.
 */
#include "platform/ui/Screen.h"

#include "platform/foundation/Device.h"
#include "platform/ui/Application.h"

namespace platform {

Screen& Screen::mainScreen() {
    static Screen screen;
    return screen;
}

Rect Screen::bounds() const {
    ScreenProfile p = Device::screen();
    return {0, 0, p.width, p.height};
}

double Screen::scale() const { return Device::screen().scale; }

Rect Screen::applicationFrame() const {
    Rect b = bounds();
    // A 20-point bar on a 480-point-high screen gives a frame at y 20, 460 high.
    double bar = Application::sharedApplication().statusBarFrame().size.height;
    return {0, bar, b.size.width, b.size.height - bar};
}

}  // namespace platform
