#pragma once
// Tests only: the attribution index build that a full bucket table hands over goes to
// `scheduler` for the life of this object, in place of the background queue; an empty
// scheduler takes none (the buckets go on answering until the test builds the index). The
// previous scheduler comes back after.
#include <functional>

#include "platform/base/testing/ScopedExchange.h"

namespace tallis {
using AttributionIndexScheduler = std::function<void(std::function<void()> build)>;
// Replaces the scheduler and returns the previous one.
AttributionIndexScheduler exchangeAttributionIndexSchedulerForTesting(AttributionIndexScheduler scheduler);
}  // namespace tallis

using ScopedAttributionIndexScheduler =
    platform::testing::ScopedExchange<&tallis::exchangeAttributionIndexSchedulerForTesting>;
