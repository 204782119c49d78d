/*
 * Decodes a keyed archive from memory or from a file and folds absent input and failed decoding
 * into one null value, so callers cannot tell the two apart.
 */
#include "app/foundation/ZVSafe.h"

#include "platform/foundation/KeyedArchive.h"

namespace ZVSafe {

platform::Value safelyUnarchiveObjectWithData(const std::optional<platform::Value::Bytes>& data) {
    if (!data) return {};
    return platform::KeyedArchive::unarchive(*data).value_or(platform::Value());
}

platform::Value safelyUnarchiveObjectWithFile(const std::optional<std::string>& path) {
    if (!path || path->empty()) return {};
    return platform::KeyedArchive::unarchiveFile(*path).value_or(platform::Value());
}

}  // namespace ZVSafe
