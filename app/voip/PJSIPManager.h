#pragma once
// The free-call SIP user agent's shared helpers: whether free calls may run on the
// current network, the registrar group of a number, the forward-error-correction
// settings, the user-agent text, and the engine log of the current call.
#include <string>

struct FecSettings {
    int first = 1;
    int second = 7;
    int third = 5;
    bool fromConfig = false;
};

class PJSIPManager {
public:
    static bool meetc2cEnvironment();
    // "regNN" (01..64) for numbers starting "+861", else "phone".
    static std::string getGroup(const std::string& number);
    // From VOIP_CONFIG_STRING: three "$"-separated integers, else the defaults.
    static FecSettings fecSettingsFrom(const std::string& config);
    static std::string sip_user_agent(bool withStackVersion);

    // The engine log of the current call. Without a buffer lines are dropped; past the
    // cap nothing more is appended and the cap marker is written once. Credentials in
    // Authorization headers never reach the buffer.
    static void storeLog(const std::string& text);
    static void beginCallLog();
    static std::string takeCallLog();  // ends the buffer
    static bool hasCallLog();

    static constexpr size_t kLogCap = 1048576;
    static constexpr const char* kLogCapMarker = "--ios outgoing log exceed limit length --\n";
};
