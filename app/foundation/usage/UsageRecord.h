#pragma once
// One usage record: a record type, a usage path and its values (strings and numbers,
// always with "timestamp").
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

class UsageRecord {
public:
    std::string type;
    std::string path;
    platform::Value::Dictionary values;

    // The stored form: a keyed archive of "type", "path" and "values".
    [[nodiscard]] std::optional<platform::Value::Bytes> archive() const;
    [[nodiscard]] static std::optional<UsageRecord> unarchive(const platform::Value::Bytes& data);
};
