#pragma once
// Small helpers of the caller identification that belong to the application's shared
// utilities once those exist.
#include <optional>
#include <string>

namespace CallerIdUtility {

// True when the text is nil or the empty string.
inline bool isNilOrEmptyString(const std::optional<std::string>& text) { return !text || text->empty(); }

}  // namespace CallerIdUtility
