/*
 * Finds the root navigation controller through the shared application's delegate; null when that
 * delegate is of another class.
 */
#include "app/uikit/ZuviDialerAppDelegate.h"

#include "platform/ui/NavigationController.h"

std::shared_ptr<platform::NavigationController> ZuviDialerAppDelegate::naviController() {
    auto d = std::dynamic_pointer_cast<ZuviDialerAppDelegate>(platform::Application::sharedApplication().delegate());
    return d ? d->activeNavigationController() : nullptr;
}
