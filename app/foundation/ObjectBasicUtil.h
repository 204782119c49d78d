#pragma once
// Additions to every object: its hash as a number, to key tables by object.
#include "platform/foundation/Value.h"

namespace ObjectBasicUtil {
// The object's identity hash as an unsigned-integer number.
platform::Value hashValue(const void* object);
}  // namespace ObjectBasicUtil
