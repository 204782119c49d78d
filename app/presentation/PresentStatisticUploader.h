#pragma once
// Statistics records of the presentation library, handed to the host's statistics
// delegate under the usage path "path_pelham_ios__".
#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

class PresentStatisticUploader {
public:
    static constexpr const char* kUsagePath = "path_pelham_ios__";

    // The record {"feature_id", "timestamp", "type", "sub_type"}, filled in that order and
    // ending at the first missing value; nothing when the host has no statistics sink.
    static void saveFeatureTimestampTypeSubType(const std::optional<std::string>& featureId,
                                                std::optional<int64_t> timestamp,
                                                const std::optional<std::string>& type,
                                                const std::optional<std::string>& subType);
    static platform::Value::Dictionary recordOf(const std::optional<std::string>& featureId,
                                                std::optional<int64_t> timestamp,
                                                const std::optional<std::string>& type,
                                                const std::optional<std::string>& subType);
    // The sub type name of an event code, or nothing.
    static std::optional<std::string> getSubType(int code);
};
