#include "app/voip/PJSIPManager.h"

#include <atomic>

#include "app/foundation/UserDefaultsManager.h"

namespace {
std::atomic<bool> gStarted{false};
}  // namespace

bool PJSIPManager::checkInit() {
    const bool conditions = UserDefaultsManager::boolValueForKeyDefaultValue("IS_VOIP_ON", false);
    if (conditions) gStarted = true;
    return conditions;
}

void PJSIPManager::destroy() { gStarted = false; }

bool PJSIPManager::isStarted() { return gStarted; }

void PJSIPManager::resetForTesting() { gStarted = false; }
