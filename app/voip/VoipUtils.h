#pragma once
// Helpers of the free-call engine: the service's bonus information in SIP messages,
// the client-environment text, and the texts of the free-call error codes.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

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
    [[nodiscard]] static std::optional<CallInfo> extractCallInfo(const std::string& sipMessage);

    // The text of the current device: model, network, the number engine's roaming switch,
    // whether the phone is abroad, Wi-Fi access point and SIM operator.
    static std::string getVoipEnvironmentString();
    static VoipEnvironment currentEnvironment();
    static std::string environmentString(const VoipEnvironment& env);

    // The call-back service contact. The built-in numbers: four service numbers, the first
    // the main one, then the same four with a leading 0.
    static const std::vector<std::string>& serviceNumbers();
    // On the contact cache's loading thread: makes sure the application's own service
    // contact exists with its name, note and numbers. Contacts the user made are untouched.
    static void checkBackCallNumberPerson();
    // Downloaded numbers (digit strings only, else false and nothing changes).
    [[nodiscard]] static bool updateBackCallNumberPerson(const std::vector<std::string>& numbers);
    [[nodiscard]] static bool addVoipBackCallNumberToAddressBookWithNumbers(
        const std::optional<std::vector<std::string>>& numbers);
    [[nodiscard]] static bool addVoipBackCallNumberToAddressBook();

    static std::string dictString(const std::string* s) { return s ? *s : std::string(); }

    // Title, message and hint of an error code; absent parts are nullopt.
    using Texts = std::function<void(const std::optional<std::string>& title, const std::optional<std::string>& message,
                                     const std::optional<std::string>& hint)>;
    static void translateErrorCode(int code, const Texts& callback);

    // --- Uploads of a finished call's records, on the service-request queue (copies).
    // The log: kept in the stored log on no data network or 2G; otherwise sent after the
    // stored log ("stored\nnew"), and on success only the part of the stored log it sent
    // is dropped (lines written meanwhile stay); on failure the new text is stored.
    static void uploadCallLog(const std::string& log);
    // The attribute record: stored with those not yet uploaded, then all sent.
    static void uploadCallStat(const platform::Value::Dictionary& record);
    // The text without secrets: Authorization values, the call-back digest, the session
    // token and the account secret become "<redacted>".
    static std::string withoutSecrets(const std::string& text);
};
