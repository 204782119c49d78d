#pragma once
// Tests only: every line of the service glue's log also goes to `sink` for the life of this
// object (the lines go to the platform log all the same); the previous sink comes back after.
#include <functional>
#include <string>

#include "platform/base/testing/ScopedExchange.h"

namespace calder_net_log {
using Sink = std::function<void(const std::string& line)>;
// Replaces the sink (empty: none) and returns the previous one.
Sink exchangeSinkForTesting(Sink sink);
}  // namespace calder_net_log

using ScopedCalderNetLogSink = platform::testing::ScopedExchange<&calder_net_log::exchangeSinkForTesting>;
