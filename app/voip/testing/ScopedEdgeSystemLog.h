#pragma once
// Tests only: the edge selector's system-log lines go to `sink` for the life of this object, in
// place of the system log; the previous destination comes back after.
#include <functional>
#include <string>

#include "platform/base/testing/ScopedExchange.h"

namespace edge_selector {
// Replaces the destination (empty: the system log) and returns the previous one.
std::function<void(const std::string&)> exchangeSystemLogForTesting(std::function<void(const std::string&)> sink);
}  // namespace edge_selector

using ScopedEdgeSystemLog = platform::testing::ScopedExchange<&edge_selector::exchangeSystemLogForTesting>;
