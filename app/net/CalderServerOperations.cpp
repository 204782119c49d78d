// The account, reward, traffic, profile and free-call upload services of the executor.
// Each is one synchronous exchange: fill the request, run, read the answer, store.
#include <cstdint>

#include "calder/ServiceResult.h"
#include "app/foundation/AppConfiguration.h"
#include "app/foundation/BuildInfo.h"
#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/net/AccountReplies.h"
#include "app/net/CalderFeatureExecutor.h"
#include "app/net/CalderNetLog.h"
#include "app/net/ScheduleInternetVisit.h"
#include "app/net/ServerRecords.h"
#include "app/numbers/SmartDailerSettingModel.h"
#include "app/net/VoipAccountInfo.h"
#include "app/foundation/history/ZuviHistoryManager.h"
#include "app/net/ActivationClient.h"
#include "calder/Feature.h"
#include "calder/HostInterfaces.h"
#include "calder/Request.h"
#include "calder/Services.h"
#include "platform/base/Log.h"
#include "platform/base/Mutex.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Queue.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/SecretStore.h"

using platform::Value;

namespace {

constexpr const char* kChannelCode = "010100";
constexpr const char* kVersion = BuildInfo::kBuildNumber;
// Both the page size getHistory asks for and the size it compares a reply with to see whether more
// may follow; the two uses must stay equal.
constexpr int kHistoryPage = 100;
// Where the session token handed to the extension is kept.
constexpr const char* kExtensionTokenKey = "zuviToken";
// Written by registerWithNumber and removed by removeAccountCredentials; logout leaves it in
// place.
constexpr const char* kAccountSecretKey = "VOIP_ACCOUNT_SECRET";

using accountreplies::low32;

// Looks at the first character only: "123" becomes "+86123", "+1123" stays as it is, and an empty
// number becomes "+86".
std::string withCountryCode(const std::string& number) {
    return !number.empty() && number[0] == '+' ? number : "+86" + number;
}

// Recursive because activateWithName holds it while executeFeature runs, and an event raised in
// there can lead back to activateWithName on the same thread. That inner call has to reach the
// tActivating check instead of blocking on its own lock.
platform::RecursiveMutex gActivationMutex;
// Platform clock time of the last activation that ran successfully, renewals included.
double gLastActivation GUARDED_BY(gActivationMutex) = 0;
// Set while this thread runs an activation: an activation answered "session missing"
// would otherwise start another from inside itself, without end.
thread_local bool tActivating = false;

// Gives the server's code after a run of 0, and 0 after a run of 1 or 2. Callers pass
// executeFeature(feature) as the second argument; it has finished before this body starts, so the
// response read here is the one the run left.
template <class Feature>
long long resultCodeAfter(Feature& feature, int run) {
    return run == 0 ? feature.responseMessage().result_code : 0;
}

void onMain(std::function<void()> task) { platform::Queue::main()->async(std::move(task)); }

}  // namespace

bool CalderFeatureExecutor::activateWithType(int type) {
    return platform::Client<ActivationClient>::get().activate(type);
}

// Also the end of a session (logout): the next installation activation goes out at once.
void CalderFeatureExecutor::resetActivationGuardForTesting() {
    // Sharing the activation's lock makes a reset from another thread wait for a running
    // activation, which would otherwise write its time over the reset.
    platform::RecursiveMutexLock lock(gActivationMutex);
    gLastActivation = 0;
}

// The lock is held from the guard check through the exchange to the storing of the token. A second
// installation activation that waited for it therefore finds the new time and answers true without
// sending. The retry pauses of executeFeature also pass under the lock, so a waiting thread can be
// held for 300 s or more.
bool CalderFeatureExecutor::activateWithName(
    const std::string& productKey, const std::string& version, int activateType,
    const std::optional<std::string>& osName, const std::optional<std::string>& osVersion,
    const std::optional<std::string>& deviceInfo, const std::optional<std::string>& channelCode,
    const std::optional<std::string>& imei, const std::optional<std::string>& uuid,
    const std::optional<std::string>& simid, const std::optional<std::string>& locale,
    const std::optional<std::string>& mnc, const std::optional<std::string>& identifier,
    const std::optional<std::string>& appleToken) {
    platform::RecursiveMutexLock lock(gActivationMutex);
    static const char* const kKinds[] = {"new", "renew", "upgrade"};
    // Keeps the index into kKinds within 0 to 2.
    if (activateType < 0 || activateType > 2) return false;
    // Tested ahead of the one-day guard, so a nested call answers false even when the guard would
    // have answered true.
    if (tActivating) return false;
    // The one-day guard holds for installation activations only: a renewal the server
    // asks for must go out, or the stale session stays in use.
    const bool installation = activateType != 1;
    // After a success at time 1000, types 0 and 2 answer true unsent while the clock is below
    // 87400 and are sent again from 87400 on; type 1 passes at any time.
    if (installation && platform::Clock::now() - gLastActivation < kActivationGuardSeconds) return true;

    calder::ActivateFeature feature;
    auto& m = feature.requestMessage();
    m.activate_type = kKinds[activateType];
    m.app_name = productKey;
    m.app_version = version;
    m.os_name = nonNilString(osName);
    m.os_version = nonNilString(osVersion);
    m.device_info = nonNilString(deviceInfo);
    m.channel_code = nonNilString(channelCode);
    m.imei = nonNilString(imei);
    m.uuid = nonNilString(uuid);
    m.simid = nonNilString(simid);
    m.locale = nonNilString(locale);
    m.mnc = nonNilString(mnc);
    m.identifier = nonNilString(identifier);
    m.idfa = platform::Device::advertisingIdentifier();
    m.idfv = platform::Device::vendorIdentifier();
    // Without a token the field is not assigned at all, whereas the other optional values are
    // replaced by empty strings.
    if (appleToken) m.apple_token = *appleToken;

    // Set around the one call that can re-enter, and cleared before the failure return below; a
    // flag left set would make this thread refuse every later activation.
    tActivating = true;
    const int run = executeFeature(feature);
    tActivating = false;
    if (run != 0) return false;
    // Reached only after a run of 0, so a failed activation can be tried again at once. A renewal
    // moves the time too and so holds back installation activations for the next day.
    gLastActivation = platform::Clock::now();
    // The extension reads the token from the secret store, never from shared defaults.
    if (auto token = getToken(); token && !token->empty()) {
        // A failed write is only logged: the activation itself went through, and the method still
        // answers true.
        if (!platform::SecretStore::set(kExtensionTokenKey, *token))
            platform::logf(platform::LogLevel::Error, "activation: the extension's token could not be stored\n");
    } else {
        (void)platform::SecretStore::remove(kExtensionTokenKey);  // best effort: no token to keep
    }
    return true;
}

int CalderFeatureExecutor::askVerifyCode(const std::string& number, bool isVoiceType) {
    calder::SendVerificationFeature feature;
    auto& m = feature.requestMessage();
    m.account_name = withCountryCode(number);
    m.account_type = AppConfiguration::phoneAccountType();
    m.type = isVoiceType ? "call" : "sms";
    return low32(resultCodeAfter(feature, executeFeature(feature)));
}

int CalderFeatureExecutor::registerWithNumber(const std::string& number, const std::string& verifyCode) {
    // Computed once because the same prefixed name is sent to the server and, after a login,
    // stored as the account name.
    const std::string account = withCountryCode(number);
    calder::RegisterFeature feature;
    auto& m = feature.requestMessage();
    m.account_name = account;
    m.verification = verifyCode;
    m.account_type = AppConfiguration::phoneAccountType();
    const auto login = accountreplies::loginOf(feature, executeFeature(feature));
    // The presence of a secret, not the code, decides whether anything is stored. Without one, the
    // name and secret of an earlier registration stay as they were.
    if (login.secret) {
        UserDefaultsCatalogue::write(UserDefaultsCatalogue::kVoipRegisterAccountName, account);
        // The account secret lives in the secret store only.
        if (!platform::SecretStore::set(kAccountSecretKey, *login.secret))
            platform::logf(platform::LogLevel::Error, "login: the account secret could not be stored\n");
    }
    return login.code;
}

CalderFeatureExecutor::AccountQueryResult CalderFeatureExecutor::queryVOIPAccountInfo() {
    AccountQueryResult answer;
    // Created before the exchange, so the caller receives a record, if an empty one, on the early
    // return as well.
    answer.info = std::make_shared<VoipAccountInfo>();
    calder::VoipC2CAccountFeature feature;
    feature.requestMessage()._channel_code = kChannelCode;
    feature.requestMessage()._new_account = UserDefaultsCatalogue::read(UserDefaultsCatalogue::kVoipIsNewAccount);
    // The run code is not used: what walletOf makes of the feature decides between the early
    // return and the storing below.
    executeFeature(feature);
    auto wallet = accountreplies::walletOf(feature, platform::Clock::now());
    answer.resultCode = wallet.resultCode;
    if (!wallet.info) return answer;
    // A reference into the answer, so the move below fills the very record the caller receives.
    VoipAccountInfo& info = *answer.info;
    info = std::move(*wallet.info);
    // Only the stored copy is divided: a balance of 3600 is returned as 3600 and stored as 60.
    UserDefaultsCatalogue::write(UserDefaultsCatalogue::kVoipBalance, info.balance / 60);
    // This stored flag is what the next query sends as _new_account.
    UserDefaultsCatalogue::write(UserDefaultsCatalogue::kVoipIsNewAccount, wallet.newAccount);
    UserDefaultsCatalogue::write(UserDefaultsCatalogue::kVoipInvitationCode, info.invitationCode);
    UserDefaultsCatalogue::write(UserDefaultsCatalogue::kVoipInvitationUsedCount, info.invitationUsedCount);
    // Values below 1 are stored undivided: 120 is stored as 2, while 0 and -1 stay as they are.
    UserDefaultsCatalogue::write(UserDefaultsCatalogue::kVoipMonthBalance,
                                 info.temporaryTime >= 1 ? info.temporaryTime / 60 : info.temporaryTime);
    UserDefaultsCatalogue::write(UserDefaultsCatalogue::kVoipRegisterTime, info.registerTime);
    UserDefaultsCatalogue::write(UserDefaultsCatalogue::kVoipShareTimeCount, info.shareTime);
    return answer;
}

Value::Array CalderFeatureExecutor::useInvitationCode(const std::string& code) {
    // The three starting values are the answer for a failed exchange. A reply with a result
    // replaces the message whatever its code, so a refusal can carry the server's own text, but
    // the reward stays at -1 unless the code is Success. A reply without a result changes the code
    // only.
    long long resultCode = -1;
    long long reward = -1;
    std::string message = platform::Localization::localizedString("voip_network_register_error_and_retry", "");
    calder::VoipInvitecodeFeature feature;
    feature.requestMessage().invitation_code = code;
    if (executeFeature(feature) == 0) {
        const auto& response = feature.responseMessage();
        resultCode = response.result_code;
        if (response.result) {
            if (resultCode == calder::code(calder::ServiceResult::Success)) reward = response.result->reward;
            message = response.result->msg;
        }
    }
    return {Value(low32(resultCode)), Value(low32(reward)), Value(message)};
}

// The length tells the cases apart: no element after a failed exchange, one for a code without a
// usable result, and two plus the number of flags after success. The flags keep the server's
// order, so with three of them the array has five elements and the first flag is at index 2.
Value::Array CalderFeatureExecutor::queryVoipUserExist(const std::vector<std::string>& numbers) {
    Value::Array answer;
    calder::VoipUserExistFeature feature;
    feature.requestMessage().user_account_list = numbers;
    if (executeFeature(feature) != 0) return answer;
    const auto& response = feature.responseMessage();
    answer.emplace_back(low32(response.result_code));
    if (response.result_code == calder::code(calder::ServiceResult::Success) && response.result) {
        answer.emplace_back(low32(response.result->sleep));
        for (bool status : response.result->status) answer.emplace_back(status);
    }
    return answer;
}

bool CalderFeatureExecutor::logout() {
    calder::LogoutFeature feature;
    // Runs before the clearing below, so the exchange takes place while the session cookie is
    // still stored.
    const bool done = resultCodeAfter(feature, executeFeature(feature)) == calder::code(calder::ServiceResult::Success);
    if (calder::ISetting* setting = calder::FeatureExecutor::instance()->setting())
        setting->set(calder::kCookieKey, "");
    (void)platform::SecretStore::remove(kExtensionTokenKey);  // best effort: no token to keep
    // Otherwise an installation activation within a day of the last one would answer true unsent,
    // with the session already gone.
    resetActivationGuardForTesting();
    return done;
}

void CalderFeatureExecutor::removeAccountCredentials() {
    UserDefaultsCatalogue::remove(UserDefaultsCatalogue::kVoipRegisterAccountName);
    // registerWithNumber puts the secret in the secret store only; this defaults entry is cleared
    // as well, so neither place keeps one.
    UserDefaultsCatalogue::remove(UserDefaultsCatalogue::kVoipRegisterSecretCode);
    (void)platform::SecretStore::remove(kAccountSecretKey);  // best effort: no secret to keep
}

void CalderFeatureExecutor::getVoipReward() {
    calder::VoipRewardFeature feature;
    // Neither the run code nor the reply is read, so a failed exchange looks the same to the
    // caller as a successful one.
    executeFeature(feature);
}

// Every round starts from the newest stored time, so storing a page is what moves the next request
// forward. A round that fails or brings no result ends the loop, and the entries gathered until
// then are still returned.
std::vector<C2CHistoryInfo> CalderFeatureExecutor::getHistory(int bonusType) {
    std::vector<C2CHistoryInfo> all;
    for (;;) {
        const int64_t startSeconds = ZuviHistoryManager::getLatestDatetime(bonusType);
        calder::C2CHistoryFeature feature;
        auto& m = feature.requestMessage();
        // Stored times are in seconds and the request's in milliseconds: 1500 goes out as 1500000.
        m.start_time = static_cast<long long>(startSeconds) * 1000;
        m.max_number = kHistoryPage;
        m.bonus_type = bonusType;
        if (resultCodeAfter(feature, executeFeature(feature)) != calder::code(calder::ServiceResult::Success)) break;
        const auto& result = feature.responseMessage().result;
        if (!result) break;
        const auto& page = result->history;
        // Walks the page backwards, so the list and the store receive it in the reverse of the
        // server's order. Null entries are skipped here but still count in the page size tested
        // below.
        for (auto it = page.rbegin(); it != page.rend(); ++it) {
            if (!*it) continue;
            const auto& e = **it;
            // The division drops the milliseconds: 1500999 is kept as 1500, and a next request
            // from there starts at 1500000, before that entry, which may then come again. The
            // members are filled by position, so their order must match C2CHistoryInfo.
            C2CHistoryInfo info{
                e.event_name, low32(e.bonus), low32(e.bonus_type), static_cast<int64_t>(e.datetime / 1000),
                e.pop,        e.msg};
            // Added before the type check: asked for type 1, an entry of type 2 is returned to the
            // caller but not stored.
            all.push_back(info);
            if (bonusType == 0 || info.bonusType == bonusType)
                (void)ZuviHistoryManager::insertHistory(info);  // best effort: the history is fetched again
        }
        // A full page asks for the next, unless it did not move the newest stored time
        // (the same request would come back the same).
        if (page.size() != static_cast<size_t>(kHistoryPage)) break;
        if (ZuviHistoryManager::getLatestDatetime(bonusType) <= startSeconds) break;
    }
    return all;
}

int CalderFeatureExecutor::postFeedback(const VoipFeedbackInfo& info) {
    calder::VoipFeedbackFeature feature;
    auto& m = feature.requestMessage();
    m.reason = info.reasonId;
    m.caller = info.callerNumber;
    m.callee = info.calleeNumber;
    m.start_time = info.startTime;
    m.net_type = info.netType;
    m.call_type = info.callType;
    m.phone_type = platform::Device::model();
    m.os_name = "iOS " + platform::Device::systemVersion();
    // Needs a build number that starts with digits: "5300" gives 5300, "5.3" would give 5, and
    // stoll throws when no number can be read.
    m.app_version = std::stoll(kVersion);
    m.duration = info.duration;
    m.carrieroperator = SmartDailerSettingModel().currentChinaCarrier();
    m.channel_code = kChannelCode;
    return accountreplies::feedbackCodeOf(feature, executeFeature(feature));
}

// True means the stored bonus has just been refreshed; on false the earlier value stays.
bool CalderFeatureExecutor::getFlowAccount() {
    calder::FlowAccountFeature feature;
    if (resultCodeAfter(feature, executeFeature(feature)) != calder::code(calder::ServiceResult::Success)) return false;
    const auto& result = feature.responseMessage().result;
    if (!result) return false;
    UserDefaultsCatalogue::write(UserDefaultsCatalogue::kFlowBonus, low32(result->total_bonus));
    return true;
}

// The exchange holds up the calling thread; the blocks are then only queued, so this method may
// return before they run. One call queues at most one of them: success for the Success code,
// failure for any other. Either may be left empty.
void CalderFeatureExecutor::getTaskBonus(int eventId, TaskBonusSuccess success, TaskBonusFailure failure) {
    calder::TaskBonusFeature feature;
    feature.requestMessage()._event_id = eventId;
    feature.requestMessage()._type = 0;
    const auto reply = accountreplies::taskBonusOf(feature, executeFeature(feature));
    // Shared, because the queued block runs later and must keep the record alive after this method
    // has returned.
    auto record = std::make_shared<TaskBonusResultInfo>(reply.record);
    const long long code = reply.code;
    // Stored whenever the reply carries a finish time, whatever its code, and under the event's
    // own number, so events do not overwrite each other.
    if (reply.finishedAt)
        UserDefaultsCatalogue::write(UserDefaultsCatalogue::kTaskBonusTime, std::to_string(eventId),
                                     static_cast<int64_t>(*reply.finishedAt));
    if (code == calder::code(calder::ServiceResult::Success)) {
        const int bonus = reply.bonus;
        if (success) onMain([success, bonus, record] { success(bonus, *record); });
        // Runs on the calling thread without waiting for the success block, and also when none was
        // given.
        ScheduleInternetVisit::getStreamHistory(true, false, false);
    }
    if (code != calder::code(calder::ServiceResult::Success) && failure) {
        const int failedCode = low32(code);
        onMain([failure, failedCode, record] { failure(failedCode, *record); });
    }
}

int CalderFeatureExecutor::exchangeTraffic(const std::string& nickName, int flow) {
    calder::ExchangeTrafficFeature feature;
    feature.requestMessage().nick_name = nickName;
    feature.requestMessage().flow = flow;
    // A failed run comes out of resultCodeAfter as 0, so the 1 or 2 of executeFeature cannot be
    // mistaken for a server code.
    return low32(resultCodeAfter(feature, executeFeature(feature)));
}

// Only the lowest byte of the reply counts: 1 and 257 give true, 256 gives false. A false read
// from the reply overwrites the stored flag, while a false from a failed exchange or a missing
// result leaves it alone.
bool CalderFeatureExecutor::isTrafficNew() {
    calder::TrafficNewFeature feature;
    if (resultCodeAfter(feature, executeFeature(feature)) != calder::code(calder::ServiceResult::Success)) return false;
    const auto& result = feature.responseMessage().result;
    if (!result) return false;
    // A one-byte flag: the lowest eight bits.
    const bool flag = (static_cast<uint64_t>(result->traffic_new) & 0xff) != 0;
    UserDefaultsCatalogue::write(UserDefaultsCatalogue::kFlowTrafficNew, flag);
    return flag;
}

std::shared_ptr<PersonInfo> CalderFeatureExecutor::getPersonProfile() {
    calder::GetProfileFeature feature;
    if (resultCodeAfter(feature, executeFeature(feature)) != calder::code(calder::ServiceResult::Success))
        return nullptr;
    const auto& result = feature.responseMessage().result;
    // A Success code alone is not enough: the result has its own success field. Every null return
    // comes before the writes below, so the stored profile changes only when a whole new one has
    // been read.
    if (!result || result->success == 0) return nullptr;
    // Filled by position, so a change to the order of PersonInfo's members would swap values such
    // as type and gender unnoticed.
    auto info =
        std::make_shared<PersonInfo>(PersonInfo{result->photo_uri, low32(result->photo_type), low32(result->gender)});
    UserDefaultsCatalogue::write(UserDefaultsCatalogue::kPersonProfileUrl, info->photoUrl);
    UserDefaultsCatalogue::write(UserDefaultsCatalogue::kPersonProfileType, info->photoType);
    UserDefaultsCatalogue::write(UserDefaultsCatalogue::kPersonProfileGender, info->gender);
    return info;
}

bool CalderFeatureExecutor::setPersonProfile(const std::string& photoUrl, int photoType, int gender) {
    calder::SetProfileFeature feature;
    feature.requestMessage().photo_uri = photoUrl;
    feature.requestMessage().photo_type = photoType;
    feature.requestMessage().gender = gender;
    if (resultCodeAfter(feature, executeFeature(feature)) != calder::code(calder::ServiceResult::Success)) return false;
    const auto& result = feature.responseMessage().result;
    // Both the service code and the result's own success field must agree. The stored profile is
    // not touched here; getPersonProfile is what refreshes it.
    return result && result->success != 0;
}

bool CalderFeatureExecutor::voipCallRewardWithCallId(const std::string& callId, int durationSeconds) {
    calder::VoipCallRewardFeature feature;
    feature.requestMessage().call_id = callId;
    feature.requestMessage().billsec = durationSeconds;
    return resultCodeAfter(feature, executeFeature(feature)) == calder::code(calder::ServiceResult::Success);
}

bool CalderFeatureExecutor::uploadVoipCallLog(const std::string& log) {
    calder::VoipCalllogUploadFeature feature;
    feature.requestMessage().log = log;
    // False covers a log that was not sent as well as one the server refused. An empty log is sent
    // like any other, unlike empty content in uploadVoipCallAttr.
    return resultCodeAfter(feature, executeFeature(feature)) == calder::code(calder::ServiceResult::Success);
}

bool CalderFeatureExecutor::uploadVoipCallAttr(const std::string& content) {
    // Empty content counts as uploaded: the answer is true with no request made and no network
    // needed.
    if (content.empty()) return true;
    calder::VoipCallStatUploadFeature feature;
    feature.requestMessage().content = content;
    return resultCodeAfter(feature, executeFeature(feature)) == calder::code(calder::ServiceResult::Success);
}
