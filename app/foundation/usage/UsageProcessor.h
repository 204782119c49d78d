#pragma once
// Samples and stores records, and runs the upload passes. Every file operation runs as a
// task of the process-wide serial queue "save", the completions of uploads included.
//
// A record goes from its strategy's file into a pool ("mobile" or "wifi") when the
// strategy is due, then into the "extra" pool as an item of a batch, marked with the
// batch's id, before its request goes out; the item leaves "extra" only when the server
// confirms the batch. A batch that fails, gets an unknown answer, or whose process ended
// in flight is sent again by the next pass that sends. An item whose batch got an unknown
// answer kRefusalLimit times is given up and counted (UsageSettings::getDropped("extra")),
// so that answers the server never changes cannot grow the pool without bound.
#include <atomic>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/base/Mutex.h"

#include "app/foundation/usage/UsageNetProcessor.h"
#include "app/foundation/usage/UsageRecord.h"

namespace platform {
class Queue;
}

class UsageProcessor : public std::enable_shared_from_this<UsageProcessor> {
public:
    static constexpr size_t kBatchSize = 5000;
    static constexpr int64_t kRefusalLimit = 3;

    UsageProcessor();

    void saveRecord(UsageRecord record);
    void sendData();
    // Replaces the strategy file with the file at `path` and parses it, as a task of the
    // serial queue that the caller waits for (inline when called on the queue). A file that
    // does not parse, or has no "default" strategy, is replaced by the previous content
    // again (kept meanwhile as the file name + ".bak" in the storage folder). The host hears
    // the outcome through updateStrategyResult.
    void updateStrategy(const std::string& path);

    // The strategies an upload pass moved, carried by each of its batches.
    struct Pass {
        bool wifi = false;
        std::vector<std::string> strategyNames;
    };
    void generateAndSendAndStrategyNames(bool wifi, const std::vector<std::string>& strategyNames);
    void dealSendResult(const std::string& batchId, UsageNetProcessor::Outcome outcome, const Pass& pass);

    static std::shared_ptr<platform::Queue> queue();
    // Stops listening to uploads in flight (the process that sent them is gone).
    void retire();

private:
    void storePending();
    void replaceStrategy(const std::string& path);
    void runPass();

    platform::Mutex pendingMutex_;
    std::vector<UsageRecord> pending_ GUARDED_BY(pendingMutex_);
    // Used on the serial queue only.
    std::set<std::string> inFlight_;
    std::mt19937 random_;
    std::atomic<bool> retired_{false};
};
