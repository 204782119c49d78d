#pragma once
// Tests only: calling screens place, answer and end their calls through `engine` for the
// life of this object, in place of the free-call engine (Engine::standard()); the previous
// engine comes back after.
#include <optional>

#include "app/calling/ui/hangup/CallViewController.h"
#include "platform/base/testing/ScopedExchange.h"

namespace call_view {
// Replaces the engine (none: the standard one) and returns the previous one.
std::optional<CallViewController::Engine> exchangeEngineForTesting(std::optional<CallViewController::Engine> engine);
}  // namespace call_view

using ScopedCallScreenEngine = platform::testing::ScopedExchange<&call_view::exchangeEngineForTesting>;
