#include "app/presentation/PelhamLog.h"

#include <cstdio>

#include "platform/base/HookSlot.h"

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
        std::fprintf(stderr, "%s\n", line.c_str());
}

void setSink(std::function<void(const std::string&)> sink) { sinkSlot().set(std::move(sink)); }

}  // namespace pelham_log
