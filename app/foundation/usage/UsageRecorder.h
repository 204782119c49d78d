#pragma once
// The usage library's entry. The host installs its assistant once (initialize), records
// from any thread without waiting (record), and asks for an upload pass when the
// application enters the background (send).
#include <memory>
#include <optional>
#include <string>

#include "app/foundation/usage/UsageAbsUsageAssist.h"
#include "app/foundation/usage/UsageAssist.h"
#include "platform/foundation/Value.h"

class UsageProcessor;

class UsageRecorder {
public:
    static void initialize(std::shared_ptr<UsageAbsUsageAssist> assist);
    // Builds the record (the values with "timestamp" set to now in whole milliseconds) and
    // hands it to the processor; returns at once.
    static void record(const std::string& type, const std::string& path,
                       const std::optional<platform::Value::Dictionary>& values);
    // Queues one upload pass; returns at once.
    static void send();
    // Replaces the strategy file with the file at `path`; returns when that is done
    // (UsageProcessor::updateStrategy).
    static void updateStrategyFile(const std::string& path);
    static std::shared_ptr<UsageAssist> sAssist();
    static std::shared_ptr<UsageProcessor> getProcessor();

    // Forgets everything held in memory, as a process that ends: the assistant, the
    // processor (uploads in flight are never heard of again) and the strategy tables.
    // Files stay. Tests use it to stand for a restart.
    static void reset();
};
