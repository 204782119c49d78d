/*
 * Sends the valid numbers to the cloud in one query and matches the answer items back to the asked
 * numbers, so that a miss can be cached as well as a hit. The result holds the answer items first,
 * in the service's order, then an empty record for each asked number left over. Activation is
 * separate: it compares the stored activated version with the build number to choose the request
 * type.
 */
#include "app/callerid/CalderExecutorHelper.h"

#include <cstdlib>

#include "app/callerid/CallerIDModel.h"
#include "app/callerid/CallerIdCloudClient.h"
#include "app/foundation/BuildInfo.h"
#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/foundation/analytics/ZVAnalyticManager.h"
#include "app/net/CalderFeatureExecutor.h"
#include "app/numbers/CommonUtil.h"

CallerIDInfoList CalderExecutorHelper::queryCallerIdInfo(const std::vector<std::string>& numbers) {
    std::vector<std::string> valid;
    for (const auto& n : numbers)
        if (CommonUtil::isValidNormalizedPhoneNumber(n)) valid.push_back(n);
    std::optional<std::vector<CloudCallerIdInfo>> answer;
    if (!valid.empty()) answer = platform::Client<CallerIdCloudClient>::get().query(valid);

    CallerIDInfoList result;
    std::vector<bool> answered(numbers.size(), false);
    if (answer) {
        for (const auto& item : *answer) {
            auto model = CallerIDInfoModel::initWithCloudData(item);
            // Both sides are compared as cache keys, so an item matches even when the service
            // writes the number in another form.
            const std::string key = CallerIDModel::cacheKey(item.phone);
            for (size_t i = 0; i < numbers.size(); ++i) {
                if (!answered[i] && CallerIDModel::cacheKey(numbers[i]) == key) {
                    answered[i] = true;
                    model->number = numbers[i];
                    break;
                }
            }
            ZVAnalyticManager::sharedManager()->logEvent("EV_SMTEYELOG_NETWORK_IDENTIFIED");
            result.push_back(std::move(model));
        }
    }
    for (size_t i = 0; i < numbers.size(); ++i) {
        if (answered[i]) continue;
        ZVAnalyticManager::sharedManager()->logEvent("EV_SMTEYELOG_NETWORK_UNIDENTIFIED");
        auto empty = std::make_shared<CallerIDInfoModel>();
        empty->number = numbers[i];
        // The answer is also absent when no number was valid and nothing was sent, so those
        // records get level 0 and expire after 1 day, not 15.
        empty->callerIDCacheLevel =
            answer ? CallerIDInfoModel::kLevelCloudUnknown : CallerIDInfoModel::kLevelCloudNoAnswer;
        result.push_back(std::move(empty));
    }
    return result;
}

bool CalderExecutorHelper::activateZuviForInstallation() {
    static constexpr int kVersion = BuildInfo::kBuildNumberValue;
    const std::string activated =
        UserDefaultsCatalogue::read(UserDefaultsCatalogue::kKeyActivatedProductVersion).value_or("");
    // With build 120, no stored version sends type 0, "119" sends type 2, and "120" sends nothing.
    if (activated.empty()) return CalderFeatureExecutor::activateWithType(0);
    if (std::atoi(activated.c_str()) < kVersion) return CalderFeatureExecutor::activateWithType(2);
    return false;
}
