/*
 * Looks numbers up in stages and stores what the slower stages find. The synchronous lookup
 * answers from the cache or the offline data and leaves the cloud to a later notification; the
 * block lookup goes through all stages on a pool queue and answers on the main thread. A cloud
 * query passes through three steps: will checks network and SIM, do waits for the service on the
 * pool, and did stores and announces the answer on the main thread. The lookups turn numbers into
 * cache keys before using them; the background steps expect keys already.
 */
#include "app/callerid/CallerIDModel.h"

#include <array>
#include <atomic>

#include "app/callerid/CalderExecutorHelper.h"
#include "app/callerid/CallerDBA.h"
#include "app/foundation/StartupState.h"
#include "app/callerid/QueryCallerid.h"
#include "app/net/Reachability.h"
#include "app/numbers/CommonUtil.h"
#include "app/contacts/NumberPersonMappingModel.h"
#include "app/numbers/PhoneNumber.h"
#include "app/numbers/SmartDailerSettingModel.h"
#include "platform/dispatch/Queue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Text.h"

namespace {

// The pool on which cloud queries and completion-block lookups run.
std::shared_ptr<platform::Queue> poolQueue() {
    static const std::array<std::shared_ptr<platform::Queue>, 4> kQueues{
        platform::Queue::serial("callerid.lookup.0"), platform::Queue::serial("callerid.lookup.1"),
        platform::Queue::serial("callerid.lookup.2"), platform::Queue::serial("callerid.lookup.3")};
    static std::atomic<unsigned> next{0};
    // Queues are taken in turn, so the fifth request shares a queue with the first. Order holds
    // only within one queue; requests made one after another can run at the same time.
    return kQueues[next++ % kQueues.size()];
}

// A contact's number: the contact cache answers a person id above 0 for it.
bool belongsToContact(const std::string& number) {
    return NumberPersonMappingModel::queryContactIDByNumber(number) > 0;
}

}  // namespace

std::string CallerIDModel::cacheKey(const std::string& number) {
    if (number.empty() || number.starts_with("+")) return number;
    std::string normalized = PhoneNumber::sharedInstance()->getNormalizedNumber(number);
    // If normalising yields nothing, the raw text is the key, so such numbers do not all fall
    // together under the empty key.
    return normalized.empty() ? number : normalized;
}

std::string CallerIDModel::callHistoryKey(const std::optional<std::string>& number) {
    const std::string normalized = PhoneNumber::getNormalizedNumberOf(number);
    return cacheKey(normalized.empty() ? number.value_or("") : normalized);
}

std::shared_ptr<CallerIDInfoModel> CallerIDModel::queryCallerIDByNumberNeedQueryFromRemote(const std::string& number,
                                                                                           bool needQueryFromRemote) {
    if (!SmartDailerSettingModel::isChinaSim()) return nullptr;
    // Measured on the number as given, before the key is made: "10" is refused and "110" is looked
    // up.
    if (platform::text::utf16Length(number) < 3) return nullptr;
    if (!StartupState::isDataInitialized()) return nullptr;
    const std::string key = cacheKey(number);
    // A fresh level 0 or 1 row is returned as well, although it identifies nobody. That keeps a
    // known miss from going to the cloud again until it expires, so a non-null result still needs
    // isCallerIdUseful.
    if (auto cached = CallerDBA::queryCacheCallerIdByNumber(key)) return cached;
    if (auto offline = QueryCallerid::shareInstance()->getLocalCallerid(key)) return offline;
    if (needQueryFromRemote) willQueryCallerIDsFromService({key});
    return nullptr;
}

void CallerIDModel::willQueryCallerIDsFromService(const std::vector<std::string>& numbers) {
    if (Reachability::network() == Reachability::NetworkNone) return;
    if (!SmartDailerSettingModel::isChinaSim()) return;
    // The list is captured by value because the task may run after the caller's vector is gone.
    poolQueue()->async([numbers] { doQueryCallerIDsFromService(numbers); });
}

void CallerIDModel::doQueryCallerIDsFromService(const std::vector<std::string>& numbers) {
    // The query blocks this pool thread. The shared pointer keeps the list alive until the main
    // thread has handled it.
    auto answer = std::make_shared<CallerIDInfoList>(CalderExecutorHelper::queryCallerIdInfo(numbers));
    platform::runOnMain([answer] { didQueryCallerIDsFromService(*answer); });
}

void CallerIDModel::didQueryCallerIDsFromService(const CallerIDInfoList& answer) {
    if (answer.empty()) return;
    (void)CallerDBA::addCallers(answer);  // best effort: a row not cached is fetched again
    // Empty records were stored above too, but this notification needs at least one useful record.
    bool useful = false;
    for (const auto& r : answer) useful = useful || (r && r->isCallerIdUseful());
    // The object points to a list borrowed for this call, so an observer that needs it later must
    // copy it.
    if (useful) platform::NotificationCenter::defaultCenter().post(N_DID_QUERY_CALLERIDS_CALLBACK, &answer);
}

void CallerIDModel::queryCallerIDWithNumberCallBackBlock(const std::string& number, CallBackBlock block) {
    const std::string key = cacheKey(number);
    poolQueue()->async([key, block = std::move(block)] { queryCallerIDInBackgroundThread(key, block); });
}

void CallerIDModel::queryCallerIDInBackgroundThread(const std::string& number, const CallBackBlock& block) {
    std::shared_ptr<CallerIDInfoModel> result;
    if (!number.empty() && StartupState::isDataInitialized()) {
        result = CallerDBA::queryCacheCallerIdByNumber(number);
        // A cache hit skips the write below, so reading a row does not extend its lifetime.
        if (!result) {
            result = QueryCallerid::shareInstance()->getLocalCallerid(number);
            // The cloud comes last and gets only valid numbers that belong to no contact.
            if (!result && CommonUtil::isValidNormalizedPhoneNumber(number) && !belongsToContact(number)) {
                CallerIDInfoList answer = CalderExecutorHelper::queryCallerIdInfo({number});
                if (!answer.empty()) result = answer.front();
            }
            // Offline hits and cloud misses are both stored, without a notification, because the
            // result goes to the block.
            if (result)
                (void)CallerDBA::addCallersNotify({result}, false);  // best effort: a row not cached is fetched again
        }
    }
    // A known miss ends here and the block is not called.
    if (result && result->isCallerIdUseful() && block)
        platform::runOnMain([result, block] { didQueryCallerIDs(result, block); });
}

void CallerIDModel::didQueryCallerIDs(const std::shared_ptr<CallerIDInfoModel>& callerID, const CallBackBlock& block) {
    if (block) block(callerID);
}

void CallerIDModel::queryCallerIDs(const std::vector<std::string>& numbers) {
    CallerIDInfoList found;
    std::vector<std::string> remaining;
    auto lookup = QueryCallerid::shareInstance();
    // The cache is not consulted here: each number goes straight to the offline lookup, on the
    // calling thread.
    for (const auto& number : numbers) {
        const std::string key = cacheKey(number);
        if (auto info = lookup->getLocalCallerid(key))
            found.push_back(std::move(info));
        else
            remaining.push_back(key);
    }
    if (!found.empty()) {
        (void)CallerDBA::addCallers(found);  // best effort: a row not cached is fetched again
        platform::runOnMain([] { platform::NotificationCenter::defaultCenter().post(N_DID_QUERY_CALLERIDS_CALLBACK); });
    }
    // All remaining keys travel in one query, so their answer is stored as one batch.
    if (!remaining.empty()) willQueryCallerIDsFromService(remaining);
}
