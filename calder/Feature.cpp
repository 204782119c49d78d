/*
 * Drives a feature through its steps and holds the process-wide executor that supplies channels
 * and marshallers. FeatureExecutor::execute checks the Wi-Fi condition and calls Feature::run,
 * whose steps pass control through state_: a step runs while it is Running, and any other value
 * ends the run. Sending goes back to the singleton for its channel, so initialize must come before
 * the first feature is run. The features hold their own request and response, while the executor
 * shares its marshallers among them.
 */
#include "calder/Feature.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "platform/base/Mutex.h"

#include "calder/HostInterfaces.h"

namespace calder {
namespace {

// Guards against a concrete feature that forgot its request or response.
#define CALDER_REQUIRE(expr, function)                                                                  \
    do {                                                                                                \
        if (!(expr)) {                                                                                  \
            std::fprintf(stderr, "Assertion failed: %s, file feature, function %s\n", #expr, function); \
            std::abort();                                                                               \
        }                                                                                               \
    } while (0)

// Read without the lock by instance(); gInitMutex only keeps two initialize calls from both
// creating an executor.
std::atomic<FeatureExecutor*> gInstance{nullptr};
std::atomic<long long> gFeatureIds{0};
platform::Mutex gInitMutex;

}  // namespace

Feature::Feature(long long id) : id_(id) {}

Feature::~Feature() = default;

// Sets Running whatever the state was, so a finished or cancelled feature can be run again. The
// bodies are emptied so that text from the previous run does not remain; attempts_ is left as it
// is.
void Feature::prepare() {
    state_ = FeatureState::Running;
    if (request_) request_->setBody(std::string());
    if (response_) response_->setBody(std::string());
}

int Feature::marshal() {
    CALDER_REQUIRE(request_, "marshal");
    return request_->marshal();
}

// Returns 0 when the channel reports Done and leaves state_ at Running so that run() goes on;
// otherwise it returns the failure state it has just stored.
int Feature::send() {
    FeatureExecutor* executor = FeatureExecutor::instance();
    IChannel* channel = executor ? executor->channel(channelType()) : nullptr;
    if (!channel) {
        // A channel type the host does not serve: nothing can be sent.
        state_ = FeatureState::Failed;
        return FeatureState::Failed;
    }
    // Starting at Retry makes the first send take the same path as a repeat. With a limit of 3, a
    // channel that keeps answering Retry is called three times, then the state becomes SendFailed.
    // A feature run again has only the unused attempts left.
    int result = ChannelResult::Retry;
    for (;;) {
        switch (result) {
        case ChannelResult::Done: return 0;
        case ChannelResult::Retry:
            if (attempts_ < maxAttempts()) {
                ++attempts_;
                result = channel->send(*request_, *response_);
                continue;
            }
            state_ = FeatureState::SendFailed;
            return FeatureState::SendFailed;
        case ChannelResult::FailedForGood: state_ = FeatureState::SendFailed; return FeatureState::SendFailed;
        // ChannelResult::Failed lands here and ends the run at once, even with attempts left.
        default: state_ = FeatureState::Failed; return FeatureState::Failed;
        }
    }
}

int Feature::unmarshal() {
    CALDER_REQUIRE(response_, "unmarshal");
    if (!response_->hasData()) {
        state_ = FeatureState::Failed;
        return FeatureState::Failed;
    }
    // Zero means nothing was read; any other value is handed back and leaves the state at Running.
    const int read = response_->unmarshal();
    if (!read) {
        // An answer that cannot be read is no success.
        state_ = FeatureState::Failed;
        return FeatureState::Failed;
    }
    return read;
}

// The steps' return values are ignored; only state_ decides whether the next one runs. If the
// channel answers Failed, for example, send() stores Failed, unmarshal() and postProcess() are
// skipped, and the last line does not turn it into Succeeded. An overridden check() can stop the
// run in the same way by changing state_.
void Feature::run() {
    prepare();
    if (state_ == FeatureState::Running) check();
    if (state_ == FeatureState::Running) marshal();
    if (state_ == FeatureState::Running) send();
    if (state_ == FeatureState::Running) unmarshal();
    if (state_ == FeatureState::Running) postProcess();
    if (state_ == FeatureState::Running) state_ = FeatureState::Succeeded;
}

void Feature::cancel() {
    state_ = FeatureState::Cancelled;
    onCancel();
}

FeatureExecutor::FeatureExecutor(IChannelManager* channelManager, ISetting* setting, IEventHandler* eventHandler)
    : channelManager_(channelManager), setting_(setting), eventHandler_(eventHandler) {}

void FeatureExecutor::initialize(IChannelManager* channelManager, ISetting* setting, IEventHandler* eventHandler,
                                 const std::string& /*dataPath*/) {
    platform::MutexLock lock(gInitMutex);
    if (gInstance.load()) return;
    // Ids restart here, before the executor is published, so a thread that finds an instance does
    // not have its ids reset afterwards.
    gFeatureIds.store(0);
    // Kept for the life of the process.
    gInstance.store(new FeatureExecutor(channelManager, setting, eventHandler));
}

FeatureExecutor* FeatureExecutor::instance() { return gInstance.load(); }

long long FeatureExecutor::nextFeatureId() { return ++gFeatureIds; }

int FeatureExecutor::execute(Feature& feature) {
    // Without a channel manager the network counts as not Wi-Fi. The feature is then cancelled
    // before prepare(), so it uses up no attempt.
    if (feature.needsWifi() && (!channelManager_ || channelManager_->networkState() != NetworkState::Wifi)) {
        feature.cancel();
        return feature.state();
    }
    feature.run();
    return feature.state();
}

IChannel* FeatureExecutor::channel(int type) { return channelManager_ ? channelManager_->channel(type) : nullptr; }

IMarshaller* FeatureExecutor::marshaller(int type) {
    // Must come before the cast: -1 as a size_t would index far outside the array.
    if (type < 0 || type >= static_cast<int>(kMarshallerTypes)) return nullptr;
    // The lock covers finding and creating the slot, not the use of the marshaller afterwards. The
    // returned pointer stays valid because a filled slot is never replaced.
    platform::MutexLock lock(marshallersMutex_);
    auto& slot = marshallers_[static_cast<std::size_t>(type)];
    if (!slot) slot = createMarshaller(type);
    return slot.get();
}

}  // namespace calder

#undef CALDER_REQUIRE
