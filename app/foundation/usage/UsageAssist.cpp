/*
 * Answers the usage library's questions by asking the host's assistant, and fills in a default
 * when there is no assistant or it gives no answer. UsageAssist objects hold no state of their
 * own: they all read the one slot, guarded by its mutex.
 */
#include "app/foundation/usage/UsageAssist.h"

#include "platform/base/Mutex.h"

namespace {
platform::Mutex g_slotMutex;
std::shared_ptr<UsageAbsUsageAssist> g_slot GUARDED_BY(g_slotMutex);
}  // namespace

// A later assistant is dropped while the slot is taken. A null one leaves the slot empty, so the
// next can still fill it.
UsageAssist::UsageAssist(std::shared_ptr<UsageAbsUsageAssist> assist) {
    platform::MutexLock lock(g_slotMutex);
    if (!g_slot) g_slot = std::move(assist);
}

void UsageAssist::resetSlot() {
    platform::MutexLock lock(g_slotMutex);
    g_slot.reset();
}

// The returned copy keeps the assistant alive after the lock is released, so its methods run
// without the lock and resetSlot cannot destroy it in the middle of a call.
std::shared_ptr<UsageAbsUsageAssist> UsageAssist::host() {
    platform::MutexLock lock(g_slotMutex);
    return g_slot;
}

std::optional<std::string> UsageAssist::getToken() const {
    auto h = host();
    return h ? h->token() : std::nullopt;
}

std::string UsageAssist::storagePath() const {
    auto h = host();
    return h ? h->storagePath().value_or("") : "";
}

std::string UsageAssist::strategyFileName() const {
    auto h = host();
    auto v = h ? h->strategyFileName() : std::nullopt;
    return v.value_or("usage_strategy.xml");
}

std::string UsageAssist::getServerAddress() const {
    auto h = host();
    auto v = h ? h->serverAddress() : std::nullopt;
    return v.value_or(kDefaultServerAddress);
}

bool UsageAssist::useHttps() const {
    auto h = host();
    return (h ? h->canUseHttps() : std::nullopt).value_or(false);
}

int32_t UsageAssist::getHttpPort() const {
    auto h = host();
    return (h ? h->httpPort() : std::nullopt).value_or(80);
}

int32_t UsageAssist::getHttpsPort() const {
    auto h = host();
    return (h ? h->httpsPort() : std::nullopt).value_or(443);
}

int32_t UsageAssist::getRetryTimes() const {
    auto h = host();
    return (h ? h->retryTimes() : std::nullopt).value_or(1);
}

void UsageAssist::tokenInvalid(int32_t kind) const {
    if (auto h = host()) h->tokenInvalid(kind);
}

void UsageAssist::updateStrategyResult(bool success) const {
    if (auto h = host()) h->updateStrategyResult(success);
}
