/*
 * Describes the installation and the device for an activation and turns call history rows into
 * upload items. activateWithType supplies the product key and build, lets activateZuvi gather the
 * rest and send it, and records the build after a success. Both call history queries end in the
 * same conversion, so an empty history is nullopt from either.
 */
#include "app/jobs/ops/RequiredCalderExecutorHelper.h"

#include <sys/utsname.h>

#include "app/calllog/CallLogDBA.h"
#include "app/calllog/CallLogDataModel.h"
#include "app/calllog/CloudCallLogItem.h"
#include "app/foundation/AppConfiguration.h"
#include "app/foundation/DeviceSim.h"
#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/net/CalderFeatureExecutor.h"
#include "app/jobs/ops/CalderDataExecutor.h"
#include "app/uikit/FunctionUtility.h"
#include "platform/dispatch/Clock.h"
#include "platform/foundation/Device.h"

bool RequiredCalderExecutorHelper::activateWithType(int type) {
    const bool activated = activateZuvi(AppConfiguration::productKey(), kVersion, type);
    // Type 1, the renewal, leaves the recorded version alone, and so does a failed activation of
    // any type.
    if (activated && (type == 0 || type == 2))
        UserDefaultsCatalogue::write(UserDefaultsCatalogue::kKeyActivatedProductVersion, kVersion);
    return activated;
}

bool RequiredCalderExecutorHelper::activateZuvi(const std::string& productKey, const std::string& version,
                                                int activeType) {
    if (productKey.empty() || version.empty()) return false;
    const std::string uuid = FunctionUtility::GetUUID();
    std::string identifier = UserDefaultsCatalogue::read(UserDefaultsCatalogue::kActivateIdentifier).value_or("");
    // The first activation adopts the current UUID as the identifier. Later ones send the stored
    // identifier beside the UUID of the moment, so the two can differ.
    if (identifier.empty()) {
        identifier = uuid;
        UserDefaultsCatalogue::write(UserDefaultsCatalogue::kActivateIdentifier, identifier);
        UserDefaultsCatalogue::synchronize();
    }
    const auto languages = platform::Device::preferredLanguages();
    std::optional<std::string> locale;
    // With no preferred language the locale stays unset instead of being empty text.
    if (!languages.empty()) locale = languages.front();
    return CalderFeatureExecutor::activateWithName(
        productKey, version, activeType, platform::Device::systemName(), platform::Device::systemVersion(),
        deviceInfo(), std::string(kChannelCode), std::nullopt, uuid, std::string(), locale, DeviceSim().mccMnc(),
        identifier, UserDefaultsCatalogue::read(UserDefaultsCatalogue::kApplePushToken));
}

std::string RequiredCalderExecutorHelper::deviceInfo() {
    // The simulated phone's machine name stands for uname's machine member.
    return platform::Device::machineName();
}

RequiredCalderExecutorHelper::CloudCallLogs RequiredCalderExecutorHelper::recentlyCalllogsWithCount(int32_t count) {
    return cloudCallLogsFromOriginalCallLogs(CallLogDBA::queryRecentlyCallLogsWithCount(count));
}

RequiredCalderExecutorHelper::CloudCallLogs RequiredCalderExecutorHelper::calllogsSinceDate(double date) {
    // Both ends are cut to whole seconds, and calls dated after the present moment are left out.
    return cloudCallLogsFromOriginalCallLogs(
        CallLogDBA::querycallogsStartEndTime(static_cast<int64_t>(date), static_cast<int64_t>(platform::Clock::now())));
}

RequiredCalderExecutorHelper::CloudCallLogs RequiredCalderExecutorHelper::cloudCallLogsFromOriginalCallLogs(
    const std::vector<std::shared_ptr<CallLogDataModel>>& calls) {
    // Null rows are dropped below, so the list can be shorter than the input.
    if (calls.empty()) return std::nullopt;
    std::vector<std::shared_ptr<CloudCallLogItem>> items;
    items.reserve(calls.size());
    for (const auto& call : calls)
        if (call) items.push_back(call->cloudCallLogItem());
    return items;
}

// −181 lies outside the range of both coordinates, so it cannot be a real place.
// ServerCallerIdCloud compares with this exact number; change both together.
RequiredCalderExecutorHelper::Coordinate RequiredCalderExecutorHelper::currentLocation() { return {-181.0, -181.0}; }
