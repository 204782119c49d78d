/*
 * Makes a number from the object's address, so the object's contents play no part.
 */
#include "app/foundation/ObjectBasicUtil.h"

#include <cstdint>

namespace ObjectBasicUtil {
platform::Value hashValue(const void* object) {
    return platform::Value(static_cast<int64_t>(reinterpret_cast<uintptr_t>(object)));
}
}  // namespace ObjectBasicUtil
