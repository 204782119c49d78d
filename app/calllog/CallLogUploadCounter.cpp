#include "app/calllog/CallLogUploadCounter.h"

#include "app/foundation/UserDefaultsManager.h"
#include "platform/base/Mutex.h"

namespace {
platform::Mutex gMutex;
int32_t gSinceRead GUARDED_BY(gMutex) = 0;

int32_t stored() REQUIRES(gMutex) {
    return UserDefaultsManager::intValueForKeyDefaultValue(DATA_CURRENT_CALLLOG_COUNT, -1);
}
}  // namespace

void CallLogUploadCounter::increment() {
    platform::MutexLock lock(gMutex);
    ++gSinceRead;
    const int32_t count = stored();
    if (count != -1) UserDefaultsManager::setIntValueForKey(count + 1, DATA_CURRENT_CALLLOG_COUNT);
}

int32_t CallLogUploadCounter::readForUpload() {
    platform::MutexLock lock(gMutex);
    gSinceRead = 0;
    return stored();
}

void CallLogUploadCounter::uploadSucceeded() {
    platform::MutexLock lock(gMutex);
    UserDefaultsManager::setIntValueForKey(gSinceRead, DATA_CURRENT_CALLLOG_COUNT);
    gSinceRead = 0;
}

int32_t CallLogUploadCounter::current() {
    platform::MutexLock lock(gMutex);
    return stored();
}
