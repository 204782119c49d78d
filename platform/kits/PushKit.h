#pragma once
// The vendors' push service kit and conversion tracker, as the application calls them.
// Nothing leaves the device: every start and every conversion report is kept, in order,
// for the device side and tests to read back. The keys are what the caller passes (the
// application keeps them as settings). Safe to call from any thread.
#include <cstdint>
#include <functional>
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

// The XG push service kit: started with its access id and key; the device side may ask
// it to register again (the callback installed by initForReregister) and sets whether it
// counts the device as unregistered.
class XGPush {
public:
    static void startApp(uint32_t accessId, const std::string& accessKey);
    static void initForReregister(std::function<void()> callback);
    static bool isUnRegisterStatus();
    // Device side.
    struct Start {
        uint32_t accessId = 0;
        std::string accessKey;
        bool operator==(const Start&) const = default;
    };
    static std::vector<Start> starts();
    static void setUnRegisterStatus(bool unregistered);
    // Runs the installed re-registration callback; false when none is installed.
    static bool reregister();
    static void resetForTesting();
};

// The analytics vendor's push and feedback kits: the device token and alias handed over.
class UMessage {
public:
    static void registerDeviceToken(const std::vector<uint8_t>& token);
    static void addAlias(const std::string& alias, const std::string& type);
    // The feedback kit's device identifier and the alias type it registers under.
    static std::string feedbackUuid();
    static std::string feedbackMessageType();
    // Device side.
    static std::vector<std::vector<uint8_t>> deviceTokens();
    static std::vector<std::pair<std::string, std::string>> aliases();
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
