/*
 * Turns replies of the account service into the application's own small records. readBody feeds a
 * body through the feature's own parser, and its result serves as the run value that the task
 * bonus, login and feedback readers take; they look at the response only when it is 0. Figures are
 * narrowed to 32 bits on the way, while success is judged on the full result code.
 */
#include "app/net/AccountReplies.h"

#include "calder/ServiceResult.h"
#include "app/net/CalderFeatureExecutor.h"
#include "app/net/CalderHttpChannel.h"
#include "calder/Feature.h"
#include "calder/Response.h"
#include "calder/Services.h"

namespace accountreplies {

// Goes through unsigned so that the upper half is simply cut off: 4294967301 gives 5, and
// 3000000000 gives -1294967296.
int32_t low32(long long v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

int readBody(calder::Feature& feature, std::string body) {
    // The library's readers come with its set-up, as for an exchange.
    CalderFeatureExecutor::featureQueue();
    auto* response = dynamic_cast<calder::HttpResponse*>(feature.response());
    // Only an HTTP response has a body and status to fill, so another kind counts as a failed run.
    if (!response) return 2;
    response->setBody(std::move(body));
    // A 200 answer, marked as holding data as the channel marks it: unmarked, the feature
    // reads nothing at all.
    response->setStatus(200);
    CalderHttpChannel::resultForStatus(*response);
    return feature.unmarshal() == 1 ? 0 : 2;
}

Wallet walletOf(calder::VoipC2CAccountFeature& feature, double now) {
    Wallet wallet;
    const auto& response = feature.responseMessage();
    // The code of whatever answer was read; 0 when none was.
    wallet.resultCode = low32(response.result_code);
    // On this early return the wallet carries the code alone, with info empty and newAccount 0.
    if (response.result_code != calder::code(calder::ServiceResult::Success) || !response.result) return wallet;
    const auto& r = *response.result;
    VoipAccountInfo& info = wallet.info.emplace();
    // The caller's clock, not a figure of the reply; fractions are dropped, so 1000.9 becomes
    // 1000.
    info.timeStamp = low32(static_cast<long long>(now));
    info.accountName = r.account_name;
    info.balance = low32(r.balance);
    info.bonusToday = low32(r.bonus_today);
    info.deadLine = low32(r.deadline);
    info.userType = r.user_type;
    info.invitationCode = r.invitation_code;
    info.invitationUsedCount = low32(r.invitation_used);
    info.qualification = r.qualification;
    info.queueNumber = low32(r.queue);
    info.shareTime = low32(r.share_time);
    info.temporaryTime = low32(r.temporary_time);
    info.registerTime = low32(r.register_time);
    wallet.newAccount = low32(r.new_account);
    return wallet;
}

TaskBonus taskBonusOf(calder::TaskBonusFeature& feature, int run) {
    TaskBonus answer;
    if (run != 0) return answer;
    const auto& response = feature.responseMessage();
    answer.code = response.result_code;
    // A refused bonus still reports the task's state, so the record is filled for both codes,
    // while the bonus amount below needs a real success.
    if ((answer.code == calder::code(calder::ServiceResult::Success) ||
         answer.code == calder::code(calder::ServiceResult::TaskBonusNotGranted)) &&
        response.result) {
        const auto& r = *response.result;
        answer.record.finish = r.finish;
        answer.record.todayFinish = r.today_finish;
        answer.record.qulification = r.qualification;
        // Seconds since 1970, kept whole (64-bit).
        if (r.today_finish) answer.finishedAt = static_cast<int64_t>(r.timestamp);
    }
    if (answer.code == calder::code(calder::ServiceResult::Success) && response.result)
        answer.bonus = low32(response.result->bonus);
    return answer;
}

Login loginOf(calder::RegisterFeature& feature, int run) {
    Login login;
    if (run != 0) return login;
    const auto& response = feature.responseMessage();
    login.code = low32(response.result_code);
    // With another code the secret stays unset, so callers must test it before use.
    if (response.result_code == calder::code(calder::ServiceResult::Success)) login.secret = response.result;
    return login;
}

int32_t feedbackCodeOf(calder::VoipFeedbackFeature& feature, int run) {
    return run == 0 ? low32(feature.responseMessage().result_code) : 0;
}

}  // namespace accountreplies
