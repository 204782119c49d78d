/*
 * Keeps one process-wide flag; the release store and acquire load let a thread that sees true also
 * see what was written before it.
 */
#include "app/foundation/StartupState.h"

#include <atomic>

namespace {
std::atomic<bool> gDataInitialized{false};
}

bool StartupState::isDataInitialized() { return gDataInitialized.load(std::memory_order_acquire); }

void StartupState::setDataInitialized(bool initialized) {
    gDataInitialized.store(initialized, std::memory_order_release);
}
