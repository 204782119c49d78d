#pragma once
// Tests only: edge host names resolve through `resolver` for the life of this object, in
// place of the system resolver; the previous one comes back after.
#include <functional>
#include <optional>
#include <string>

#include "platform/base/testing/ScopedExchange.h"

namespace schedule_internet_visit {
// Answers a host name with a dotted IPv4 address, or nothing.
using Resolver = std::function<std::optional<std::string>(const std::string& host)>;
// Replaces the resolver (empty: the system's) and returns the previous one.
Resolver exchangeResolverForTesting(Resolver resolver);
}  // namespace schedule_internet_visit

using ScopedEdgeResolver = platform::testing::ScopedExchange<&schedule_internet_visit::exchangeResolverForTesting>;
