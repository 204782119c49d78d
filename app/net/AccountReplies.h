#pragma once
// What the application reads from the account service's replies (the wallet's account
// figures, a task bonus, a login, a call complaint), apart from the exchanges that fetch
// them and the settings they are stored in. A reply's body is read into its feature's
// response as the channel reads it (readBody), then one of these reads the feature.
#include <cstdint>
#include <optional>
#include <string>

#include "app/net/ServerRecords.h"
#include "app/net/VoipAccountInfo.h"

namespace calder {
class Feature;
class VoipC2CAccountFeature;
class TaskBonusFeature;
class RegisterFeature;
class VoipFeedbackFeature;
}  // namespace calder

namespace accountreplies {

// The low 32 bits of a number of the service, as the records keep it.
int32_t low32(long long v);

// Reads a reply body into the feature's response as a finished exchange does: 0 when it
// was read, as the executor answers for a run that succeeded, else 2.
int readBody(calder::Feature& feature, std::string body);

// The wallet: the reply's result code and, for a success, the account's figures.
struct Wallet {
    int32_t resultCode = 0;
    std::optional<VoipAccountInfo> info;
    int32_t newAccount = 0;
};
Wallet walletOf(calder::VoipC2CAccountFeature& feature, double now);

// A task bonus claim: the result code (0 when the run failed), the bonus of a success and
// the task's state; finishedAt when the task was finished today.
struct TaskBonus {
    long long code = 0;
    int32_t bonus = 0;
    TaskBonusResultInfo record;
    std::optional<int64_t> finishedAt;
};
TaskBonus taskBonusOf(calder::TaskBonusFeature& feature, int run);

// A login (registration by verification code): the result code and, for a success, the
// account secret.
struct Login {
    int32_t code = 0;
    std::optional<std::string> secret;
};
Login loginOf(calder::RegisterFeature& feature, int run);

// A call complaint: the result code (0 when the run failed).
int32_t feedbackCodeOf(calder::VoipFeedbackFeature& feature, int run);

}  // namespace accountreplies
