#include "app/callerid/CalderExecutorHelper.h"

#include <mutex>

#include "app/callerid/CallerIDModel.h"
#include "app/numbers/CommonUtil.h"

namespace {
std::mutex g_mutex;
CalderExecutorHelper::CloudQuery& cloudQuery() {
    static CalderExecutorHelper::CloudQuery query;
    return query;
}
}  // namespace

void CalderExecutorHelper::setCloudQuery(CloudQuery query) {
    std::lock_guard<std::mutex> lock(g_mutex);
    cloudQuery() = std::move(query);
}

CallerIDInfoList CalderExecutorHelper::queryCallerIdInfo(const std::vector<std::string>& numbers) {
    CloudQuery query;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        query = cloudQuery();
    }
    std::vector<std::string> valid;
    for (const auto& n : numbers)
        if (CommonUtil::isValidNormalizedPhoneNumber(n)) valid.push_back(n);
    std::optional<std::vector<CloudCallerIdInfo>> answer;
    if (!valid.empty() && query) answer = query(valid);

    CallerIDInfoList result;
    std::vector<bool> answered(numbers.size(), false);
    if (answer) {
        for (const auto& item : *answer) {
            auto model = CallerIDInfoModel::initWithCloudData(item);
            const std::string key = CallerIDModel::cacheKey(item.phone);
            for (size_t i = 0; i < numbers.size(); ++i) {
                if (!answered[i] && CallerIDModel::cacheKey(numbers[i]) == key) {
                    answered[i] = true;
                    model->number = numbers[i];
                    break;
                }
            }
            result.push_back(std::move(model));
        }
    }
    for (size_t i = 0; i < numbers.size(); ++i) {
        if (answered[i]) continue;
        auto empty = std::make_shared<CallerIDInfoModel>();
        empty->number = numbers[i];
        empty->callerIDCacheLevel = answer ? CallerIDInfoModel::kLevelCloudUnknown : CallerIDInfoModel::kLevelCloudNoAnswer;
        result.push_back(std::move(empty));
    }
    return result;
}
