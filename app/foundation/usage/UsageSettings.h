#pragma once
// The usage library's files in the assistant's storage folder: name + "Records.plist"
// (an array of stored records) and name + "Time.plist" ({"lastTime": milliseconds of the
// last upload}), for every strategy and for the pools "mobile", "wifi" and "extra".
// Called on the library's serial queue only.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

class UsageSettings {
public:
    static std::shared_ptr<UsageSettings> getInst();

    // Nothing when the file is missing, empty or not an array.
    std::optional<platform::Value::Array> getRecords(const std::string& name) const;
    // Replaces the file whole (written beside it and moved into place).
    [[nodiscard]] bool setRecordsStrategyName(const platform::Value::Array& records, const std::string& name) const;
    // Leaves an empty file of that name.
    void removeRecords(const std::string& name) const;
    // Now, in milliseconds since 1970.
    static double getCurrentTime();
    double getLastSuccess(const std::string& name) const;
    void updateLastSuccess(const std::string& name) const;
    double getQuietTime(const std::string& name) const;
    // How many records were given up (kept in the name's time file under "dropped").
    int64_t getDropped(const std::string& name) const;
    void addDropped(const std::string& name, int64_t count) const;

private:
    // "" when the host gave no storage folder.
    static std::string fileFor(const std::string& name, const char* suffix);
};
