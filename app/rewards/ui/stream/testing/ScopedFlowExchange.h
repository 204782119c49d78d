#pragma once
// Tests only: the flow extraction's exchange asks `exchange` (the result code; 0 when the
// request did not go through) for the life of this object, in place of the feature
// executor; the previous one comes back after.
#include <functional>
#include <string>

#include "platform/base/testing/ScopedExchange.h"

namespace flow_input_name {
using Exchange = std::function<int(const std::string& nickName, int flow)>;
// Replaces the exchange (empty: the feature executor's) and returns the previous one.
Exchange exchangeExchangeForTesting(Exchange exchange);
}  // namespace flow_input_name

using ScopedFlowExchange = platform::testing::ScopedExchange<&flow_input_name::exchangeExchangeForTesting>;
