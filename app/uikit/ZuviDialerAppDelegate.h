#pragma once
// The least of the application's delegate that the UI kit needs: the root navigation
// controller (its bar hidden) holding the root pages and every pushed page. The launch
// sequence takes this class over.
#include <memory>

#include "platform/ui/Application.h"

namespace platform {
class NavigationController;
}

// Posted (no sender, no payload) when the application goes to the background.
inline constexpr const char* N_APP_DID_ENTER_BACKGROUND = "N_APP_DID_ENTER_BACKGROUND";

class ZuviDialerAppDelegate : public platform::ApplicationDelegate {
public:
    std::shared_ptr<platform::NavigationController> activeNavigationController() const { return navigation_; }
    void setActiveNavigationController(std::shared_ptr<platform::NavigationController> n) {
        navigation_ = std::move(n);
    }

    // The shared application's delegate's active navigation controller; never makes one
    // (null without such a delegate).
    static std::shared_ptr<platform::NavigationController> naviController();

private:
    std::shared_ptr<platform::NavigationController> navigation_;
};
