#pragma once
// The defaults shared with the application's extensions (the app group's suite). The
// suite exists from system version 8 on: on 7 and below nothing is written.
#include <string>

#include "platform/foundation/Value.h"

namespace AppGroupDefaults {

// Sets the value under the key in the suite and writes the suite out.
void setObjectForKey(const std::string& suite, const platform::Value& value, const std::string& key);

}  // namespace AppGroupDefaults
