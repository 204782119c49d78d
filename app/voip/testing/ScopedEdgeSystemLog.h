#pragma once
// Tests only: the edge selector's system-log lines go to `sink` for the life of this object, in
// place of the system log; the previous destination comes back after.
#include <functional>
#include <string>

namespace edge_selector {
// Replaces the destination (empty: the system log) and returns the previous one.
std::function<void(const std::string&)> exchangeSystemLogForTesting(std::function<void(const std::string&)> sink);
}  // namespace edge_selector

class ScopedEdgeSystemLog {
public:
    explicit ScopedEdgeSystemLog(std::function<void(const std::string&)> sink)
        : previous_(edge_selector::exchangeSystemLogForTesting(std::move(sink))) {}
    ~ScopedEdgeSystemLog() { edge_selector::exchangeSystemLogForTesting(std::move(previous_)); }
    ScopedEdgeSystemLog(const ScopedEdgeSystemLog&) = delete;
    ScopedEdgeSystemLog& operator=(const ScopedEdgeSystemLog&) = delete;

private:
    std::function<void(const std::string&)> previous_;
};
