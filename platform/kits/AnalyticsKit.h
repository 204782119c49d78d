#pragma once
// The analytics service's kit, as the application calls it. Nothing leaves the device:
// every call is kept, in order, as an AnalyticsKit::Call that the device side and tests
// read back. The online configuration is what the device side puts in place; a fetch
// (updateOnlineConfig) makes it readable through getConfigParams.
//
// Safe to call from any thread.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

namespace platform {

class AnalyticsKit {
public:
    enum class Op {
        Start,
        BeginLogPageView,
        EndLogPageView,
        LogPageView,           // page, number = seconds
        Event,                 // eventId, optional label, number = count
        EventAttributes,       // eventId, attributes
        BeginEvent,            // eventId, optional label
        EndEvent,              // eventId, optional label
        BeginEventPrimaryKey,  // eventId, key, attributes
        EndEventPrimaryKey,    // eventId, key
        EventDuration,         // eventId, optional label, attributes, number = milliseconds
    };
    struct Call {
        Op op = Op::Start;
        std::string name;  // page name or event id; the application key for Start
        std::optional<std::string> label;
        Value attributes;
        std::string key;  // primary key; the channel code for Start
        int64_t number = 0;
        bool operator==(const Call&) const = default;
    };

    // Switches of the kit.
    static void setCrashReportEnabled(bool enabled);
    static void setLogEnabled(bool enabled);
    static bool crashReportEnabled();
    static bool logEnabled();

    // Starts the service; a channel of nothing means the kit's default channel.
    static void startWithAppkey(const std::string& appKey, int32_t reportPolicy,
                                const std::optional<std::string>& channelId);
    static int32_t reportPolicy();

    // Online configuration: a fetch copies what the server holds; a parameter is read
    // from the last fetched copy (nothing when absent).
    static void updateOnlineConfig();
    [[nodiscard]] static std::optional<std::string> getConfigParams(const std::string& name);

    static void beginLogPageView(const std::string& page);
    static void endLogPageView(const std::string& page);
    static void logPageView(const std::string& page, int32_t seconds);
    static void event(const std::string& eventId, int32_t count);
    static void event(const std::string& eventId, const std::string& label, int32_t count);
    static void event(const std::string& eventId, const Value::Dictionary& attributes);
    static void beginEvent(const std::string& eventId);
    static void endEvent(const std::string& eventId);
    static void beginEvent(const std::string& eventId, const std::string& label);
    static void endEvent(const std::string& eventId, const std::string& label);
    static void beginEventWithPrimarykey(const std::string& eventId, const std::string& key,
                                         const Value::Dictionary& attributes);
    static void endEventWithPrimarykey(const std::string& eventId, const std::string& key);
    static void eventDuration(const std::string& eventId, int32_t milliseconds);
    static void eventDuration(const std::string& eventId, const std::string& label, int32_t milliseconds);
    static void eventDuration(const std::string& eventId, const Value::Dictionary& attributes, int32_t milliseconds);

    // Device side.
    static std::vector<Call> calls();
    // The server's online configuration, copied by the next fetch.
    static void setServerConfig(const std::map<std::string, std::string>& parameters);
    // Back to a kit that was never called, with no server configuration.
    static void reset();
};

}  // namespace platform
