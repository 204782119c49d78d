/*
 * Writes each line to the platform log, then to a replaceable sink when one is set.
 */
#include "app/net/CalderNetLog.h"

#include <cstdio>

#include "platform/base/Log.h"
#include "app/net/testing/ScopedCalderNetLogSink.h"
#include "platform/base/Mutex.h"

namespace {
platform::Mutex gMutex;
// Empty but in tests.
calder_net_log::Sink gSink GUARDED_BY(gMutex);
}  // namespace

void CalderNetLog::write(const std::string& line) {
    platform::logf(platform::LogLevel::Info, "[net] %s\n", line.c_str());
    platform::MutexLock lock(gMutex);
    // Called under the lock, so once exchangeSinkForTesting returns, the old sink is no longer
    // running.
    if (gSink) gSink(line);
}

// Declared for tests in testing/ScopedCalderNetLogSink.h.
calder_net_log::Sink calder_net_log::exchangeSinkForTesting(Sink sink) {
    platform::MutexLock lock(gMutex);
    std::swap(gSink, sink);
    return sink;
}
