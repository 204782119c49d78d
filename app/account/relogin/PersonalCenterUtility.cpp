/*
 * Holds one optional toast id for the whole process behind a mutex.
 */
#include "app/account/relogin/PersonalCenterUtility.h"

#include "platform/base/Mutex.h"

namespace {
platform::Mutex gToastMutex;
std::optional<std::string> gToast GUARDED_BY(gToastMutex);
}  // namespace

std::optional<std::string> PersonalCenterUtility::getPersonalMarketExtensionStaticToast() {
    platform::MutexLock lock(gToastMutex);
    // The copy is made before the lock is released.
    return gToast;
}

// Passing nullopt clears the toast.
void PersonalCenterUtility::setPersonalMarketExtensionStaticToast(std::optional<std::string> toastId) {
    platform::MutexLock lock(gToastMutex);
    gToast = std::move(toastId);
}
