#pragma once
// The serial service-request queue on which the application runs its server calls, and
// a persistent, network-aware list of deferred calls worked off on it one at a time.
// An entry stays stored until its run ends, so a process that ends mid-run finds it
// again (with the attempt counted) at the next launch.
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Mutex.h"
#include "app/foundation/UserDefaultsCatalogue.h"

#include "app/net/SerilizableFeature.h"

namespace platform {
class Queue;
}
class Reachability;

inline constexpr const UserDefaultsKeyData& KEY_FEATURE_QUEUE = UserDefaultsCatalogue::kKeyFeatureQueue;
inline constexpr const UserDefaultsKeyInt& KEY_FEATURE_QUEUE_VERSION = UserDefaultsCatalogue::kKeyFeatureQueueVersion;
class FeatureQueue {
public:
    // Reads the stored list (format version 1 only) and observes network changes.
    FeatureQueue();
    ~FeatureQueue();
    FeatureQueue(const FeatureQueue&) = delete;
    FeatureQueue& operator=(const FeatureQueue&) = delete;

    std::shared_ptr<platform::Queue> getQueue() const { return dispatchQueue_; }
    // Appends the entry and starts a work-off on the queue.
    void queueFeature(SerilizableFeature feature);
    // On the queue: runs pending entries while the network is reachable.
    void executeNextFetureAsync();
    void doWhenNetworkChanged();

    // Pending entries, oldest first (an entry being run is not among them).
    std::vector<SerilizableFeature> queue() const;
    void setQueue(std::vector<SerilizableFeature> entries);
    std::shared_ptr<Reachability> netStatusListener() const { return netStatusListener_; }

    static constexpr int kMaxAttempts = 3;

private:
    void workOff();
    // Runs one entry; true when it went back on the list.
    [[nodiscard]] bool executeFeature(SerilizableFeature& feature);
    void saveLocked() REQUIRES(mutex_);

    std::shared_ptr<platform::Queue> dispatchQueue_;
    std::shared_ptr<Reachability> netStatusListener_;
    uint64_t observerToken_ = 0;
    mutable platform::Mutex mutex_;
    std::deque<SerilizableFeature> queue_ GUARDED_BY(mutex_);
    std::optional<SerilizableFeature> running_ GUARDED_BY(mutex_);
};
