#pragma once
// Decoding of keyed archives that never fails loudly: a damaged archive gives nil.
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

namespace ZVSafe {

// Null for nil data, for data that is not a keyed archive and for a damaged one.
platform::Value safelyUnarchiveObjectWithData(const std::optional<platform::Value::Bytes>& data);
// Null for a nil or empty path (the file system is not touched), a missing file or a
// damaged archive.
platform::Value safelyUnarchiveObjectWithFile(const std::optional<std::string>& path);

}  // namespace ZVSafe
