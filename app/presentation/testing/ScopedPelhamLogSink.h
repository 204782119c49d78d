#pragma once
// Tests only: the presentation library's log lines (prefix included) go to `sink` for the
// life of this object, in place of standard error; the previous destination comes back
// after.
#include <functional>
#include <string>

#include "platform/base/testing/ScopedExchange.h"

namespace pelham_log {
// Replaces the destination (empty: standard error) and returns the previous one.
std::function<void(const std::string& line)> exchangeSinkForTesting(std::function<void(const std::string& line)> sink);
}  // namespace pelham_log

using ScopedPelhamLogSink = platform::testing::ScopedExchange<&pelham_log::exchangeSinkForTesting>;
