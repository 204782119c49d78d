/*
 * Makes a number from the object's address; the pointer is never dereferenced.
 */
#include "app/foundation/ObjectAdditions.h"

#include <cstdint>

namespace ObjectBasicUtil {
platform::Value hashValue(const void* object) {
    return platform::Value(static_cast<int64_t>(reinterpret_cast<uintptr_t>(object)));
}
}  // namespace ObjectBasicUtil
