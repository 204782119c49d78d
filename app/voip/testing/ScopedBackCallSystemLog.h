#pragma once
// Tests only: the call-back request's system-log lines go to `sink` for the life of this object, in
// place of the system log; the previous destination comes back after.
#include <functional>
#include <string>

#include "platform/base/testing/ScopedExchange.h"

namespace voip_back_call {
// Replaces the destination (empty: the system log) and returns the previous one.
std::function<void(const std::string&)> exchangeSystemLogForTesting(std::function<void(const std::string&)> sink);
}  // namespace voip_back_call

using ScopedBackCallSystemLog = platform::testing::ScopedExchange<&voip_back_call::exchangeSystemLogForTesting>;
