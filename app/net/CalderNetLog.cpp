#include "app/net/CalderNetLog.h"

#include <cstdio>

#include "platform/base/Log.h"
#include "platform/base/Mutex.h"

namespace {
platform::Mutex gMutex;
CalderNetLog::Sink gSink GUARDED_BY(gMutex);
}  // namespace

void CalderNetLog::write(const std::string& line) {
    platform::logf(platform::LogLevel::Info, "[net] %s\n", line.c_str());
    platform::MutexLock lock(gMutex);
    if (gSink) gSink(line);
}

void CalderNetLog::setSink(Sink sink) {
    platform::MutexLock lock(gMutex);
    gSink = std::move(sink);
}
