#pragma once
// Tests only: the call-back request's system-log lines go to `sink` for the life of this object, in
// place of the system log; the previous destination comes back after.
#include <functional>
#include <string>

namespace voip_back_call {
// Replaces the destination (empty: the system log) and returns the previous one.
std::function<void(const std::string&)> exchangeSystemLogForTesting(std::function<void(const std::string&)> sink);
}  // namespace voip_back_call

class ScopedBackCallSystemLog {
public:
    explicit ScopedBackCallSystemLog(std::function<void(const std::string&)> sink)
        : previous_(voip_back_call::exchangeSystemLogForTesting(std::move(sink))) {}
    ~ScopedBackCallSystemLog() { voip_back_call::exchangeSystemLogForTesting(std::move(previous_)); }
    ScopedBackCallSystemLog(const ScopedBackCallSystemLog&) = delete;
    ScopedBackCallSystemLog& operator=(const ScopedBackCallSystemLog&) = delete;

private:
    std::function<void(const std::string&)> previous_;
};
