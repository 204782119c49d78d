#include "app/shell/ZuviApplication.h"

#include "app/shell/ShellAppDelegate.h"
#include "platform/ui/ApplicationLifecycle.h"

void ZuviApplication::registerClasses() {
    platform::ApplicationRegistry::registerApplicationClass(kApplicationClass);
    platform::ApplicationRegistry::registerDelegateClass(kDelegateClass,
                                                         [] { return std::make_shared<ShellAppDelegate>(); });
}

bool ZuviApplication::start(const platform::LaunchOptions& options) {
    registerClasses();
    return platform::ApplicationLifecycle::launch(kApplicationClass, kDelegateClass, options, 0.7);
}
