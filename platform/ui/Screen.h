#pragma once
// The phone's screen, from the device settings (platform::Device::screen()), read anew on
// every call.
#include "platform/ui/Geometry.h"

namespace platform {

class Screen {
public:
    static Screen& mainScreen();

    Rect bounds() const;
    double scale() const;
    // The bounds less the status bar while it shows.
    Rect applicationFrame() const;
};

}  // namespace platform
