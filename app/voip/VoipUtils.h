#pragma once
// Helpers of the free-call engine: the service's bonus information in SIP messages,
// the client-environment text, and the texts of the free-call error codes.
#include <functional>
#include <map>
#include <optional>
#include <string>

// What the client-environment text is made of.
struct VoipEnvironment {
    std::string model;        // hardware model name
    std::string networkType;  // network type text
    bool roaming = false;     // the number engine's roaming switch
    bool abroad = false;      // outside mainland China
    std::string bssid;        // Wi-Fi access point, "" when none
    std::string simMnc;       // SIM operator code, "" when none
};

class VoipUtils {
public:
    using CallInfo = std::map<std::string, std::string>;
    // The keys type, balance, registered, promotion and ratio of the X-Time-Bonus header;
    // nullopt when the message has no such header.
    static std::optional<CallInfo> extractCallInfo(const std::string& sipMessage);

    static std::string getVoipEnvironmentString();
    static std::string environmentString(const VoipEnvironment& env);
    // Where getVoipEnvironmentString reads the device; replaced by the device layer.
    static std::function<VoipEnvironment()>& environmentSource();

    // Whether the phone is in mainland China; a stand-in until the foundation answers it.
    static std::function<bool()>& isInChina();

    static std::string dictString(const std::string* s) { return s ? *s : std::string(); }

    // Title, message and hint of an error code; absent parts are nullopt.
    using Texts = std::function<void(const std::optional<std::string>& title, const std::optional<std::string>& message,
                                     const std::optional<std::string>& hint)>;
    static void translateErrorCode(int code, const Texts& callback);
};
