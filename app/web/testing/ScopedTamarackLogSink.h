#pragma once
// Tests only: the script bridge's log lines go to `sink` for the life of this object, in
// place of standard error; the previous destination comes back after.
#include <functional>
#include <string>

namespace tamarack_log {
// Replaces the destination (empty: standard error) and returns the previous one.
std::function<void(const std::string&)> exchangeSinkForTesting(std::function<void(const std::string&)> sink);
}  // namespace tamarack_log

class ScopedTamarackLogSink {
public:
    explicit ScopedTamarackLogSink(std::function<void(const std::string&)> sink)
        : previous_(tamarack_log::exchangeSinkForTesting(std::move(sink))) {}
    ~ScopedTamarackLogSink() { tamarack_log::exchangeSinkForTesting(std::move(previous_)); }
    ScopedTamarackLogSink(const ScopedTamarackLogSink&) = delete;
    ScopedTamarackLogSink& operator=(const ScopedTamarackLogSink&) = delete;

private:
    std::function<void(const std::string&)> previous_;
};
