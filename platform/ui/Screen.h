#pragma once
// The phone's screen, from the device profile: a size in points and a scale.
#include "platform/ui/Geometry.h"

namespace platform {

struct ScreenProfile {
    Size size{320, 568};
    double scale = 2;
};

class Screen {
public:
    static Screen& mainScreen();

    Rect bounds() const;
    double scale() const;
    // The bounds less the status bar while it shows.
    Rect applicationFrame() const;

    // The simulated phone sets its screen here; nothing caches it.
    static void setProfile(const ScreenProfile& profile);
    static ScreenProfile profile();
};

}  // namespace platform
