/*
 * Keeps a persisted call count and, in memory, a tally of the calls stored since the last upload
 * read, both under one mutex.
 */
#include "app/calllog/CallLogUploadCounter.h"

#include "app/foundation/UserDefaultsCatalogue.h"
#include "platform/base/Mutex.h"

namespace {
platform::Mutex gMutex;
int32_t gSinceRead GUARDED_BY(gMutex) = 0;

int32_t stored() REQUIRES(gMutex) {
    return UserDefaultsCatalogue::read(UserDefaultsCatalogue::kDataCurrentCalllogCount);
}
}  // namespace

void CallLogUploadCounter::increment() {
    platform::MutexLock lock(gMutex);
    // The tally grows even while the stored count is −1, so a first successful upload can replace
    // −1 with a real count.
    ++gSinceRead;
    const int32_t count = stored();
    if (count != -1) UserDefaultsCatalogue::write(UserDefaultsCatalogue::kDataCurrentCalllogCount, count + 1);
}

int32_t CallLogUploadCounter::readForUpload() {
    platform::MutexLock lock(gMutex);
    gSinceRead = 0;
    return stored();
}

void CallLogUploadCounter::uploadSucceeded() {
    platform::MutexLock lock(gMutex);
    // Starting from 5, two calls during the upload make 7; success writes 2.
    UserDefaultsCatalogue::write(UserDefaultsCatalogue::kDataCurrentCalllogCount, gSinceRead);
    gSinceRead = 0;
}

int32_t CallLogUploadCounter::current() {
    platform::MutexLock lock(gMutex);
    return stored();
}
