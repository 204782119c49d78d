#pragma once
// Tests only: the script bridge's log lines go to `sink` for the life of this object, in
// place of standard error; the previous destination comes back after.
#include <functional>
#include <string>

#include "platform/base/testing/ScopedExchange.h"

namespace tamarack_log {
// Replaces the destination (empty: standard error) and returns the previous one.
std::function<void(const std::string&)> exchangeSinkForTesting(std::function<void(const std::string&)> sink);
}  // namespace tamarack_log

using ScopedTamarackLogSink = platform::testing::ScopedExchange<&tamarack_log::exchangeSinkForTesting>;
