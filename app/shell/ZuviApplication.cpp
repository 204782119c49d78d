#include "app/shell/ZuviApplication.h"

#include "app/shell/ShellAppDelegate.h"
#include "app/shell/ShellClients.h"
#include "platform/base/HeapPages.h"
#include "platform/base/Log.h"
#include "platform/foundation/Files.h"
#include "platform/ui/ApplicationLifecycle.h"
#include "platform/ui/TextPreparation.h"

void ZuviApplication::registerClasses() {
    platform::ApplicationRegistry::registerApplicationClass(kApplicationClass);
    platform::ApplicationRegistry::registerDelegateClass(kDelegateClass,
                                                         [] { return std::make_shared<ShellAppDelegate>(); });
}

std::string ZuviApplication::logFilePath() {
    return platform::Files::join(platform::Files::cachesDirectory(), "Logs/dialer.log");
}

bool ZuviApplication::openLogFile() {
    const std::string path = logFilePath();
    platform::Files::createDirectories(platform::Files::join(platform::Files::cachesDirectory(), "Logs"));
    return platform::Log::file() == path || platform::Log::setFile(path);
}

bool ZuviApplication::start(const platform::LaunchOptions& options) {
    // The fonts load while the launch builds its first screen.
    platform::TextPreparation::startInBackground();
    platform::useLargeHeapPages();  // before the launch fills the caches and the contact engine
    (void)openLogFile();            // without the file, lines go to standard error
    registerClasses();
    // What the lower libraries ask of the application is installed before anything runs; a
    // client nobody installed stops the launch, named.
    ShellClients::install();
    const auto missing = ShellClients::missing();
    for (const auto& name : missing)
        platform::logLine(platform::LogLevel::Error, "client " + name + " is not installed");
    if (!missing.empty()) return false;
    return platform::ApplicationLifecycle::launch(kApplicationClass, kDelegateClass, options, 0.7);
}
