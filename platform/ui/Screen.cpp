#include "platform/ui/Screen.h"

#include <mutex>

#include "platform/ui/Application.h"

namespace platform {

namespace {
std::mutex g_mutex;
ScreenProfile g_profile;
}  // namespace

Screen& Screen::mainScreen() {
    static Screen screen;
    return screen;
}

void Screen::setProfile(const ScreenProfile& p) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_profile = p;
}

ScreenProfile Screen::profile() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_profile;
}

Rect Screen::bounds() const {
    ScreenProfile p = profile();
    return {0, 0, p.size.width, p.size.height};
}

double Screen::scale() const { return profile().scale; }

Rect Screen::applicationFrame() const {
    Rect b = bounds();
    double bar = Application::sharedApplication().statusBarFrame().size.height;
    return {0, bar, b.size.width, b.size.height - bar};
}

}  // namespace platform
