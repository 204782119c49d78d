#pragma once
// The application's one entry to the service-request library. The first use sets the
// library up once (feature queue, channels, setting store, event handler). Every server
// call runs through executeFeature: 0 success, 1 no network or the feature could not be
// sent, 2 any other failure.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

namespace platform {
class Queue;
}
namespace calder {
class Feature;
}
class FeatureQueue;
class SerilizableFeature;

class CalderFeatureExecutor {
public:
    // The serial service-request queue (one for the process).
    static std::shared_ptr<platform::Queue> getQueue();
    static FeatureQueue& featureQueue();
    // The session token, read afresh from the stored session cookie: the text after the
    // first "auth_token=" up to the next ";" when the cookie holds both, else the whole
    // cookie; nothing when no cookie is kept.
    static std::optional<std::string> getToken();
    static std::string nonNilString(const std::optional<std::string>& text) { return text.value_or(std::string()); }

    // Runs the feature synchronously on the calling thread, again at once for RetryNow
    // and after 300 s of the platform clock for RetryLater. Never call it on the main thread.
    static int executeFeature(calder::Feature& feature);
    static constexpr double kRetryLaterSeconds = 300;

    // Deferred calls run only operations of this table, with arguments of the listed
    // kinds; any other name or argument list answers 2.
    struct SerializedOperation {
        std::string selector;
        std::vector<platform::Value::Type> argumentTypes;
        std::function<int(const platform::Value::Array& arguments)> run;
    };
    static void addSerializedOperation(SerializedOperation operation);
    static int executeSerilizedFeature(const SerilizableFeature& feature);

    // Activates the installation (0 new, 1 renew) synchronously; whether it succeeded.
    static bool activateWithType(int type);

    // Records why the session ended and runs the installed re-login flow (the prompt and
    // the local logout live with the pages, above this library).
    static void reLogin();
    static void setReLoginFlow(std::function<void()> flow);
};
