#pragma once
// The application class named at start ("ZuviApplication": the platform's application
// object, nothing added) and the explicit table of classes the start may name.
#include <string>

namespace platform {
struct LaunchOptions;
}

class ZuviApplication {
public:
    static constexpr const char* kApplicationClass = "ZuviApplication";
    static constexpr const char* kDelegateClass = "ZuviDialerAppDelegate";
    // Registers the application class and the delegate class ("ZuviDialerAppDelegate",
    // made as a ShellAppDelegate).
    static void registerClasses();
    // Registers, then starts the application at priority 0.7 on the main thread: the
    // delegate's launch runs, then activation. False when a class is unknown.
    // Log lines go to the application's log file from here on (see logFilePath).
    [[nodiscard]] static bool start(const platform::LaunchOptions& options);
    // The application's log file: Library/Caches/Logs/dialer.log in the home folder.
    static std::string logFilePath();
    // Names that file as the log's (its folder made first); false when it cannot be opened.
    [[nodiscard]] static bool openLogFile();
};
