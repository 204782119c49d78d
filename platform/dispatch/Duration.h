#pragma once
// Spans of time in the dispatch layer: fractional seconds as a std::chrono duration.
// Any std::chrono duration converts to it without a cast:
//   queue->after(std::chrono::milliseconds(300), task);
//   clock->advance(std::chrono::seconds(2));
#include <chrono>
#include <limits>

namespace platform {

using Duration = std::chrono::duration<double>;

// No limit (a wait that ends only when woken).
inline constexpr Duration kNoTimeLimit{std::numeric_limits<double>::infinity()};

}  // namespace platform
