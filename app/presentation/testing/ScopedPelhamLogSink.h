#pragma once
// Tests only: the presentation library's log lines (prefix included) go to `sink` for the
// life of this object, in place of standard error; the previous destination comes back
// after.
#include <functional>
#include <string>

namespace pelham_log {
// Replaces the destination (empty: standard error) and returns the previous one.
std::function<void(const std::string& line)> exchangeSinkForTesting(std::function<void(const std::string& line)> sink);
}  // namespace pelham_log

class ScopedPelhamLogSink {
public:
    explicit ScopedPelhamLogSink(std::function<void(const std::string& line)> sink)
        : previous_(pelham_log::exchangeSinkForTesting(std::move(sink))) {}
    ~ScopedPelhamLogSink() { pelham_log::exchangeSinkForTesting(std::move(previous_)); }
    ScopedPelhamLogSink(const ScopedPelhamLogSink&) = delete;
    ScopedPelhamLogSink& operator=(const ScopedPelhamLogSink&) = delete;

private:
    std::function<void(const std::string& line)> previous_;
};
