#pragma once
// Tests only: the call path's dial suggestions of a number come from `source` for the life
// of this object, in place of the number layer's; the previous source comes back after.
#include "app/calling/ui/call/ZVCallActionController.h"
#include "platform/base/testing/ScopedExchange.h"

namespace call_action {
// Replaces the source (empty: the number layer's) and returns the previous one.
ZVCallActionController::SuggestionsSource exchangeSuggestionsSourceForTesting(
    ZVCallActionController::SuggestionsSource source);
}  // namespace call_action

using ScopedCallSuggestions = platform::testing::ScopedExchange<&call_action::exchangeSuggestionsSourceForTesting>;
