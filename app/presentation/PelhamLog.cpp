#include "app/presentation/PelhamLog.h"

#include <cstdio>

#include "platform/base/HookSlot.h"
#include "platform/base/Log.h"

namespace pelham_log {
namespace {
platform::HookSlot<void(const std::string&)>& sinkSlot() {
    static platform::HookSlot<void(const std::string&)> sink;
    return sink;
}
}  // namespace

void write(const std::string& message) {
    std::string line = "pelham : " + message;
    if (auto sink = sinkSlot().get())
        sink(line);
    else
        platform::logf(platform::LogLevel::Info, "%s\n", line.c_str());
}

void setSink(std::function<void(const std::string&)> sink) { sinkSlot().set(std::move(sink)); }

}  // namespace pelham_log
