/*
 * Converts a usage record to keyed-archive bytes and back, with the same three dictionary keys
 * used in both directions.
 */
#include "app/foundation/usage/UsageRecord.h"

#include "platform/foundation/KeyedArchive.h"

using platform::Value;

std::optional<Value::Bytes> UsageRecord::archive() const {
    Value::Dictionary root;
    root["type"] = type;
    root["path"] = path;
    root["values"] = values;
    return platform::KeyedArchive::archive(Value(std::move(root)));
}

std::optional<UsageRecord> UsageRecord::unarchive(const Value::Bytes& data) {
    auto root = platform::KeyedArchive::unarchive(data);
    // Data that is not an archive of a dictionary with a string type and path is refused; "values"
    // is not checked here.
    if (!root || !root->isDictionary() || !(*root)["type"].isString() || !(*root)["path"].isString())
        return std::nullopt;
    UsageRecord record;
    record.type = (*root)["type"].stringValue();
    record.path = (*root)["path"].stringValue();
    record.values = (*root)["values"].dictionaryValue();
    return record;
}
