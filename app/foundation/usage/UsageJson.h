#pragma once
// Compact JSON text of record values (strings, numbers, and arrays or dictionaries of
// them), as the usage service reads it.
#include <string>

#include "platform/foundation/Value.h"

namespace usage_json {

std::string write(const platform::Value& value);

}  // namespace usage_json
