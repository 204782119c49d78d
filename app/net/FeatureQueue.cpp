#include "app/net/FeatureQueue.h"

#include "app/net/CalderFeatureExecutor.h"
#include "app/net/CalderNetLog.h"
#include "app/net/Reachability.h"
#include "platform/dispatch/Queue.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/NotificationCenter.h"

namespace {
constexpr const char* kQueueLabel = "calder.service-request";
// How long the process's exit waits for a server call still running on the queue.
constexpr platform::Duration kExitWait{5};
// The queue-specific key: its address is private to this file.
const char kQueueSpecificKey = 0;
}  // namespace

FeatureQueue::FeatureQueue() : dispatchQueue_(platform::Queue::serial(kQueueLabel)) {
    dispatchQueue_->setSpecific(&kQueueSpecificKey, std::make_shared<std::string>(kQueueLabel));
    {
        platform::MutexLock lock(mutex_);
        if (UserDefaultsCatalogue::read(KEY_FEATURE_QUEUE_VERSION) == 1) {
            const auto data = UserDefaultsCatalogue::read(KEY_FEATURE_QUEUE);
            std::optional<platform::Value> list;
            if (data) list = platform::KeyedArchive::unarchive(*data);
            if (list && list->isArray())
                for (const auto& item : list->arrayValue())
                    if (auto entry = SerilizableFeature::decode(item)) queue_.push_back(std::move(*entry));
        }
    }
    UserDefaultsCatalogue::write(KEY_FEATURE_QUEUE_VERSION, 1);
    netStatusListener_ = Reachability::shareReachability();
    observerToken_ = platform::NotificationCenter::defaultCenter().addObserver(
        this, N_REACHABILITY_NETWORK_CHANE, nullptr, [this](const platform::Notification&) { doWhenNetworkChanged(); });
    // Server calls (configuration downloads among them) may still run when the process
    // ends: the queue finishes them before the statics made so far are destroyed.
    dispatchQueue_->finishBeforeExit(kExitWait);
}

FeatureQueue::~FeatureQueue() {
    platform::NotificationCenter::defaultCenter().removeObserverToken(observerToken_);
    // Let work already submitted finish before the list goes away.
    dispatchQueue_->sync([] {});
}

void FeatureQueue::queueFeature(SerilizableFeature feature) {
    {
        platform::MutexLock lock(mutex_);
        queue_.push_back(std::move(feature));
    }
    executeNextFetureAsync();
}

void FeatureQueue::executeNextFetureAsync() {
    if (!platform::Queue::getSpecific(&kQueueSpecificKey) || !dispatchQueue_->isCurrent()) {
        dispatchQueue_->async([this] { executeNextFetureAsync(); });
        return;
    }
    // Already inside a work-off (an entry's own call queued something): that loop goes on.
    {
        platform::MutexLock lock(mutex_);
        if (running_) return;
    }
    workOff();
}

void FeatureQueue::workOff() {
    bool checkNetwork = true;
    for (;;) {
        if (checkNetwork && netStatusListener_->currentReachabilityStatus() == Reachability::NotReachable) {
            platform::MutexLock lock(mutex_);
            saveLocked();
            CalderNetLog::write("network not reachable. ");
            return;
        }
        SerilizableFeature entry;
        {
            platform::MutexLock lock(mutex_);
            if (queue_.empty()) return;
            entry = std::move(queue_.front());
            queue_.pop_front();
            ++entry.repeatCount;
            running_ = entry;
            saveLocked();  // the running entry stays stored until its run ends
        }
        checkNetwork = executeFeature(entry);
    }
}

bool FeatureQueue::executeFeature(SerilizableFeature& feature) {
    const int result = CalderFeatureExecutor::executeSerilizedFeature(feature);
    platform::MutexLock lock(mutex_);
    running_.reset();
    const bool again = result == 1 && feature.repeatCount < kMaxAttempts;
    if (again) queue_.push_back(feature);
    saveLocked();
    return again;
}

void FeatureQueue::doWhenNetworkChanged() {
    if (netStatusListener_->currentReachabilityStatus() != Reachability::NotReachable) executeNextFetureAsync();
}

std::vector<SerilizableFeature> FeatureQueue::queue() const {
    platform::MutexLock lock(mutex_);
    return {queue_.begin(), queue_.end()};
}

void FeatureQueue::setQueue(std::vector<SerilizableFeature> entries) {
    platform::MutexLock lock(mutex_);
    queue_.assign(std::make_move_iterator(entries.begin()), std::make_move_iterator(entries.end()));
}

void FeatureQueue::saveLocked() {
    platform::Value::Array list;
    if (running_) list.push_back(running_->encode());
    for (const auto& entry : queue_) list.push_back(entry.encode());
    auto bytes = platform::KeyedArchive::archive(platform::Value(std::move(list)));
    if (!bytes) return;
    UserDefaultsCatalogue::write(KEY_FEATURE_QUEUE, std::move(*bytes));
    UserDefaultsCatalogue::synchronize();
}
