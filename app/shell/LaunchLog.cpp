/*
 * Keeps the launch's lines in one process-wide list, which is touched only under its lock.
 */
#include "app/shell/LaunchLog.h"

#include "platform/base/Mutex.h"

namespace {
platform::Mutex gMutex;
std::vector<std::string> gLines GUARDED_BY(gMutex);
}  // namespace

void LaunchLog::record(const std::string& line) {
    platform::MutexLock lock(gMutex);
    gLines.push_back(line);
}

std::vector<std::string> LaunchLog::lines() {
    platform::MutexLock lock(gMutex);
    // The copy is made while the lock is held.
    return gLines;
}

void LaunchLog::clear() {
    platform::MutexLock lock(gMutex);
    gLines.clear();
}
