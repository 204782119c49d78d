#include "app/shell/ShellAppContext.h"

#include "app/uikit/ZuviDialerAppDelegate.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"

namespace {
// The delegate the launch made (none before the launch, or after a test's teardown).
std::shared_ptr<ZuviDialerAppDelegate> launchDelegate() {
    return std::dynamic_pointer_cast<ZuviDialerAppDelegate>(platform::Application::sharedApplication().delegate());
}
}  // namespace

std::shared_ptr<platform::NavigationController> ShellAppContext::navigationController() {
    auto delegate = launchDelegate();
    return delegate ? delegate->activeNavigationController() : nullptr;
}

std::shared_ptr<NotificationScheduler> ShellAppContext::notificationScheduler() {
    auto delegate = launchDelegate();
    return delegate ? delegate->notificationScheduler() : nullptr;
}
