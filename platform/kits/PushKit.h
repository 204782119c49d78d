#pragma once
// The vendors' push service kit and conversion tracker, as the application calls them.
// Nothing leaves the device: every start and every conversion report is kept, in order,
// for the device side and tests to read back. The keys are what the caller passes (the
// application keeps them as settings). Safe to call from any thread.
#include <string>
#include <vector>

namespace platform {

class PushKit {
public:
    struct Start {
        std::string appKey;
        bool launchedByNotification = false;
        bool operator==(const Start&) const = default;
    };
    // The push service kit started with the application key and whether the launch came
    // from a notification.
    static void startWithAppkeyLaunchOptions(const std::string& appKey, bool launchedByNotification);
    static std::vector<Start> starts();
    static void resetForTesting();
};

class ConversionReporter {
public:
    struct Report {
        std::string conversionId;
        std::string label;
        std::string value;
        bool repeatable = false;
        bool operator==(const Report&) const = default;
    };
    // A conversion report. One that is not repeatable goes out once per installation: a
    // second report of the same identifier and label is not recorded again.
    static void reportWithConversionIDLabelValueIsRepeatable(const std::string& conversionId, const std::string& label,
                                                             const std::string& value, bool repeatable);
    static std::vector<Report> reports();
    static void resetForTesting();
};

}  // namespace platform
