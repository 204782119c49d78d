#pragma once
// Tests only: the dial pad's lookup of the caller behind its input goes to `lookup` for the
// life of this object, in place of the caller-id flow; the previous one comes back after.
// The lookup runs on the lookup worker with the normalised number and hands a useful
// identity to the block on the main thread.
#include <functional>
#include <memory>
#include <string>

#include "platform/base/testing/ScopedExchange.h"

class CallerIDInfoModel;

namespace phone_pad {
using CallerLookup =
    std::function<void(const std::string& number, std::function<void(const std::shared_ptr<CallerIDInfoModel>&)>)>;
// Replaces the lookup (empty: the caller-id flow) and returns the previous one.
CallerLookup exchangeCallerLookupForTesting(CallerLookup lookup);
}  // namespace phone_pad

using ScopedCallerLookup = platform::testing::ScopedExchange<&phone_pad::exchangeCallerLookupForTesting>;
