#include "app/net/CalderFeatureExecutor.h"

#include <map>

#include "app/net/CalderChannelManager.h"
#include "app/net/CalderEventHandler.h"
#include "app/net/CalderNetLog.h"
#include "app/net/CalderSetting.h"
#include "app/net/FeatureQueue.h"
#include "app/net/ReLoginClient.h"
#include "app/net/Reachability.h"
#include "calder/Feature.h"
#include "calder/Request.h"
#include "platform/base/Mutex.h"
#include "platform/dispatch/Queue.h"
#include "platform/dispatch/Thread.h"
#include "platform/foundation/Files.h"

namespace {

struct Setup {
    std::unique_ptr<FeatureQueue> featureQueue;
    // Handed to the library, which uses them for the life of the process.
    std::unique_ptr<CalderChannelManager> channelManager;
    std::unique_ptr<CalderSetting> setting;
    std::unique_ptr<CalderEventHandler> eventHandler;

    Setup()
        : featureQueue(std::make_unique<FeatureQueue>()),
          channelManager(std::make_unique<CalderChannelManager>()),
          setting(std::make_unique<CalderSetting>()),
          eventHandler(std::make_unique<CalderEventHandler>()) {
        calder::FeatureExecutor::initialize(channelManager.get(), setting.get(), eventHandler.get(),
                                            platform::Files::documentsDirectory());
    }
};

Setup& setup() {
    // Lives until the process ends; never destroyed, so queue work may outlast exit.
    static Setup* instance = new Setup();
    return *instance;
}

platform::Mutex gTableMutex;
std::map<std::string, CalderFeatureExecutor::SerializedOperation>& table() REQUIRES(gTableMutex) {
    // The operations deferred calls may name. No operation of the application defers
    // itself (only the queue puts an entry back), so none is listed.
    static std::map<std::string, CalderFeatureExecutor::SerializedOperation> operations;
    return operations;
}

}  // namespace

std::shared_ptr<platform::Queue> CalderFeatureExecutor::getQueue() { return setup().featureQueue->getQueue(); }

FeatureQueue& CalderFeatureExecutor::featureQueue() { return *setup().featureQueue; }

std::optional<std::string> CalderFeatureExecutor::getToken() {
    setup();
    // The library's setting store: the one the set-up handed over, unless the library
    // was set up before the executor was first used.
    calder::ISetting* setting = calder::FeatureExecutor::instance()->setting();
    const std::string cookie = setting ? setting->get(calder::kCookieKey) : std::string();
    if (cookie.empty()) return std::nullopt;
    static constexpr std::string_view kPrefix = "auth_token=";
    const size_t at = cookie.find(kPrefix);
    if (at == std::string::npos || cookie.find(';') == std::string::npos) return cookie;
    const size_t start = at + kPrefix.size();
    const size_t end = cookie.find(';', start);
    return cookie.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

int CalderFeatureExecutor::executeFeature(calder::Feature& feature) {
    setup();
    for (;;) {
        if (Reachability::shareReachability()->currentReachabilityStatus() == Reachability::NotReachable) return 1;
        switch (calder::FeatureExecutor::instance()->execute(feature)) {
        case calder::FeatureState::Succeeded: return 0;
        case calder::FeatureState::SendFailed: return 1;
        case calder::FeatureState::RetryNow: continue;
        case calder::FeatureState::RetryLater:
            platform::Thread::sleepFor(platform::Duration(kRetryLaterSeconds));
            continue;
        default: return 2;  // Failed, Cancelled and any other state
        }
    }
}

void CalderFeatureExecutor::addSerializedOperation(SerializedOperation operation) {
    platform::MutexLock lock(gTableMutex);
    std::string selector = operation.selector;
    table()[selector] = std::move(operation);
}

int CalderFeatureExecutor::executeSerilizedFeature(const SerilizableFeature& feature) {
    SerializedOperation operation;
    {
        platform::MutexLock lock(gTableMutex);
        auto it = table().find(feature.featureSignature);
        if (it == table().end()) return 2;
        operation = it->second;
    }
    if (feature.arguments.size() != operation.argumentTypes.size()) return 2;
    for (size_t i = 0; i < feature.arguments.size(); ++i)
        if (feature.arguments[i].type() != operation.argumentTypes[i]) return 2;
    return operation.run(feature.arguments);
}

void CalderFeatureExecutor::reLogin() { platform::Client<ReLoginClient>::get().reLogin(); }
