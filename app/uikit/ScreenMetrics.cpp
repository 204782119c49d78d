/*
 * Answers layout questions from the platform's current screen, status bar and system version. The
 * version text becomes a number that picks the header bar's size, while the screen's height picks
 * a band for the other lengths. No state is kept, so calls need no order.
 */
#include "app/uikit/ScreenMetrics.h"

#include <cctype>
#include <climits>

#include "platform/foundation/Device.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"

namespace {
// The text's integer value: leading blanks, an optional sign, then digits; 0 without any.
int leadingInteger(const std::string& s) {
    size_t i = 0;
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    long long v = 0;
    for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i) {
        v = v * 10 + (s[i] - '0');
        // Clamping inside the loop stops long before v could overflow, however many digits follow;
        // the sign picks which limit comes back.
        if (v > INT_MAX) return negative ? INT_MIN : INT_MAX;
    }
    return static_cast<int>(negative ? -v : v);
}
}  // namespace

int systemMajorVersion() { return leadingInteger(platform::Device::systemVersion()); }

float statusBarHeight() {
    return static_cast<float>(platform::Application::sharedApplication().statusBarFrame().size.height);
}

float headerBarHeight() { return systemMajorVersion() < 7 ? 45.0f : 65.0f; }

float headerBarTopOffset() { return systemMajorVersion() < 7 ? 0.0f : 20.0f; }

float screenHeight() { return static_cast<float>(platform::Screen::mainScreen().bounds().size.height); }

float screenWidth() { return static_cast<float>(platform::Screen::mainScreen().bounds().size.width); }

float applicationFrameHeight() {
    return static_cast<float>(platform::Screen::mainScreen().applicationFrame().size.height);
}

bool isTallScreen() { return screenHeight() > 500; }

float smallScreenHeightDeficit() { return isTallScreen() ? 0.0f : 88.0f; }

float heightAdaptedToScreen(float height) {
    float s = screenHeight();
    // The first match wins, so the tests must stay in ascending order. A height of 100 becomes 188
    // on a 568-point screen and 287 on a 667-point one.
    if (s < 500) return height;
    if (s < 600) return height + 88;
    if (s < 700) return height + 187;
    return height + 256;
}

float dialPadHeight() {
    float s = screenHeight();
    if (s >= 600 && s < 700) return 264;
    if (s >= 700) return 270;
    return 225;
}
