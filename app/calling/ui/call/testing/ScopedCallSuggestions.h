#pragma once
// Tests only: the call path's dial suggestions of a number come from `source` for the life
// of this object, in place of the number layer's; the previous source comes back after.
#include "app/calling/ui/call/ZVCallActionController.h"

namespace call_action {
// Replaces the source (empty: the number layer's) and returns the previous one.
ZVCallActionController::SuggestionsSource exchangeSuggestionsSourceForTesting(
    ZVCallActionController::SuggestionsSource source);
}  // namespace call_action

class ScopedCallSuggestions {
public:
    explicit ScopedCallSuggestions(ZVCallActionController::SuggestionsSource source)
        : previous_(call_action::exchangeSuggestionsSourceForTesting(std::move(source))) {}
    ~ScopedCallSuggestions() { call_action::exchangeSuggestionsSourceForTesting(std::move(previous_)); }
    ScopedCallSuggestions(const ScopedCallSuggestions&) = delete;
    ScopedCallSuggestions& operator=(const ScopedCallSuggestions&) = delete;

private:
    ZVCallActionController::SuggestionsSource previous_;
};
