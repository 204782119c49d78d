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
struct VoipAccountInfo;
struct C2CHistoryInfo;
struct TaskBonusResultInfo;
struct PersonInfo;
struct VoipFeedbackInfo;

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

    // Activates the installation (0 new, 1 renew, 2 upgrade) synchronously through the
    // activation client, which gathers the device description.
    static bool activateWithType(int type);

    // --- Account services. Each call is one synchronous exchange on the calling thread.
    // The full activation. Installation activations ("new", "upgrade") within a day of a
    // successful one answer YES unsent; a renewal the server asks for is always sent.
    // Serialised process-wide. The session token goes to the secret store.
    static bool activateWithName(const std::string& productKey, const std::string& version, int activateType,
                                 const std::optional<std::string>& osName, const std::optional<std::string>& osVersion,
                                 const std::optional<std::string>& deviceInfo,
                                 const std::optional<std::string>& channelCode, const std::optional<std::string>& imei,
                                 const std::optional<std::string>& uuid, const std::optional<std::string>& simid,
                                 const std::optional<std::string>& locale, const std::optional<std::string>& mnc,
                                 const std::optional<std::string>& identifier,
                                 const std::optional<std::string>& appleToken);
    static constexpr double kActivationGuardSeconds = 86400.0;
    static void resetActivationGuardForTesting();
    // Result code; 0 when the exchange failed.
    static int askVerifyCode(const std::string& number, bool isVoiceType);
    static int registerWithNumber(const std::string& number, const std::string& verifyCode);
    // {"result_code": code, "VoipAcoountInfo": record}; the record is empty unless 2000.
    struct AccountQueryResult {
        int resultCode = 0;
        std::shared_ptr<VoipAccountInfo> info;
    };
    [[nodiscard]] static AccountQueryResult queryVOIPAccountInfo();
    // Code, reward and message.
    static platform::Value::Array useInvitationCode(const std::string& code);
    // Empty after a failed exchange; the code; or 2000, sleep and one flag per number.
    static platform::Value::Array queryVoipUserExist(const std::vector<std::string>& numbers);
    // YES only for result 2000. Whatever the answer, the session ends here too afterwards:
    // the session cookie and the extension's copy of the token go, and the one-day
    // activation guard is lifted, so the next request activates anew.
    static bool logout();
    // Forgets the stored account name and secret (the registration's credentials).
    static void removeAccountCredentials();

    // --- Reward, traffic and profile services.
    static void getVoipReward();
    // Every page from the newest stored time on (1 traffic, 2 minutes, 0 all).
    static std::vector<C2CHistoryInfo> getHistory(int bonusType);
    static int postFeedback(const VoipFeedbackInfo& info);
    static bool getFlowAccount();
    using TaskBonusSuccess = std::function<void(int bonus, const TaskBonusResultInfo& result)>;
    using TaskBonusFailure = std::function<void(int code, const TaskBonusResultInfo& result)>;
    // The blocks run on the main queue.
    static void getTaskBonus(int eventId, TaskBonusSuccess success, TaskBonusFailure failure);
    static int exchangeTraffic(const std::string& nickName, int flow);
    static bool isTrafficNew();
    static std::shared_ptr<PersonInfo> getPersonProfile();
    [[nodiscard]] static bool setPersonProfile(const std::string& photoUrl, int photoType, int gender);
    static bool voipCallRewardWithCallId(const std::string& callId, int durationSeconds);

    // --- Free-call uploads.
    [[nodiscard]] static bool uploadVoipCallLog(const std::string& log);
    [[nodiscard]] static bool uploadVoipCallAttr(const std::string& content);

    // Runs the re-login flow through ReLoginClient (the record, the prompt and the local
    // logout live with the pages, above this library).
    static void reLogin();
};
