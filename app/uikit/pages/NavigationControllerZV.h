#pragma once
// System navigation bars in the skin's header look (for the platform's own editors shown
// in a navigation controller).
namespace platform {
class NavigationController;
}

namespace NavigationControllerZV {

// Status-bar style from the skin; then, when the skin has "common_header_bg@2x.png", the
// bar's picture (redrawn to the header's size) and the title colour
// "configuredNavbarHeader_color". Without the picture only the status bar changes.
void configureHeaderSkin(platform::NavigationController& navigation);

}  // namespace NavigationControllerZV
