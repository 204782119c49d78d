/*
 * Builds a usage record for a feature event and hands it to the host's statistic delegate under
 * one usage path. The texts for numbered events come from getSubType, whose result can go straight
 * in as the sub type.
 */
#include "app/presentation/PresentStatisticUploader.h"

#include "app/presentation/PresentationDelegates.h"
#include "app/presentation/PresentationSystem.h"

// The fields form a chain that ends at the first missing one: an id and a type without a timestamp
// give a record with `feature_id` alone, and no id gives an empty record.
platform::Value::Dictionary PresentStatisticUploader::recordOf(const std::optional<std::string>& featureId,
                                                               std::optional<int64_t> timestamp,
                                                               const std::optional<std::string>& type,
                                                               const std::optional<std::string>& subType) {
    platform::Value::Dictionary record;
    if (!featureId) return record;
    record["feature_id"] = *featureId;
    if (!timestamp) return record;
    record["timestamp"] = *timestamp;
    if (!type) return record;
    record["type"] = *type;
    if (!subType) return record;
    record["sub_type"] = *subType;
    return record;
}

void PresentStatisticUploader::saveFeatureTimestampTypeSubType(const std::optional<std::string>& featureId,
                                                               std::optional<int64_t> timestamp,
                                                               const std::optional<std::string>& type,
                                                               const std::optional<std::string>& subType) {
    auto sink = PresentationSystem::sharedInstance()->statisticDelegate();
    // Without a delegate the event is dropped, not queued.
    if (!sink) return;
    sink->saveToUsageWithDictionaryAndUsagePath(recordOf(featureId, timestamp, type, subType), kUsagePath);
}

// The numbers are those of PresentEventCodes.h and must change together with them. Codes without a
// text, such as 5 and 8, give nothing, and recordOf then leaves out `sub_type`.
std::optional<std::string> PresentStatisticUploader::getSubType(int code) {
    switch (code) {
    case 0: return "APPLAUNCH_NOAPP";
    case 1: return "FINISHINSTALLED";
    case 2: return "FINISHDOWNLOAD";
    case 3: return "STARTDOWNLOAD";
    case 4: return "APPLAUNCHED";
    case 6: return "PAGELOADED";
    case 7: return "PAGEOPENED";
    case 9: return "TOASTCLICKED";
    case 10: return "TOASTCLOSED";
    case 11: return "TOASTDCLEANED";
    default: return std::nullopt;
    }
}
