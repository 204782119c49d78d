/*
 * Writes a single value to a named suite and flushes it at once, giving up silently when the suite
 * cannot be opened.
 */
#include "app/foundation/AppGroupDefaults.h"

#include <cstdlib>

#include "platform/foundation/Device.h"
#include "platform/foundation/UserDefaults.h"

namespace AppGroupDefaults {

void setObjectForKey(const std::string& suite, const platform::Value& value, const std::string& key) {
    // atoi stops at the first dot, so "7.1.2" gives 7 and returns; an empty version gives 0 and
    // returns too.
    if (std::atoi(platform::Device::systemVersion().c_str()) <= 7) return;
    auto defaults = platform::UserDefaults::suite(suite);
    if (!defaults) return;
    defaults->setObjectForKey(value, key);
    defaults->synchronize();
}

}  // namespace AppGroupDefaults
