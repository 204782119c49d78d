/*
 * Prefixes each message and hands it to the installed sink, or to the system log when there is
 * none.
 */
#include "app/presentation/PelhamLog.h"

#include <functional>

#include "platform/base/Log.h"
#include "platform/base/Mutex.h"

namespace pelham_log {
namespace {

platform::Mutex gPelhamSinkMutex;
std::function<void(const std::string&)> gPelhamSink GUARDED_BY(gPelhamSinkMutex);

}  // namespace

void write(const std::string& message) {
    std::string line = "pelham : " + message;
    std::function<void(const std::string&)> sink;
    {
        // Only the copy is made under the lock. The sink runs after it is released, so it may log
        // or exchange sinks itself without deadlock.
        platform::MutexLock lock(gPelhamSinkMutex);
        sink = gPelhamSink;
    }
    if (sink)
        sink(line);
    else
        platform::logf(platform::LogLevel::Info, "%s\n", line.c_str());
}

// Declared for tests in testing/ScopedPelhamLogSink.h.
std::function<void(const std::string&)> exchangeSinkForTesting(std::function<void(const std::string&)> sink) {
    platform::MutexLock lock(gPelhamSinkMutex);
    std::swap(gPelhamSink, sink);
    return sink;
}

}  // namespace pelham_log
