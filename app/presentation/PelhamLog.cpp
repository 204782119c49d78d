#include "app/presentation/PelhamLog.h"

#include <cstdio>
#include "platform/base/Mutex.h"

namespace pelham_log {
namespace {
platform::Mutex& sinkMutex() {
    static platform::Mutex m;
    return m;
}
std::function<void(const std::string&)>& sinkSlot() {
    static std::function<void(const std::string&)> sink;
    return sink;
}
}  // namespace

void write(const std::string& message) {
    std::string line = "pelham : " + message;
    std::function<void(const std::string&)> sink;
    {
        platform::MutexLock lock(sinkMutex());
        sink = sinkSlot();
    }
    if (sink)
        sink(line);
    else
        std::fprintf(stderr, "%s\n", line.c_str());
}

void setSink(std::function<void(const std::string&)> sink) {
    platform::MutexLock lock(sinkMutex());
    sinkSlot() = std::move(sink);
}

}  // namespace pelham_log
