#include "app/foundation/UserDefaultsCatalogue.h"

#include "app/foundation/UserDefaultsManager.h"

namespace UserDefaultsCatalogue {

bool read(const UserDefaultsKeyBool& key) {
    return UserDefaultsManager::boolValueForKeyDefaultValue(key.name, key.fallback);
}

int32_t read(const UserDefaultsKeyInt& key) {
    return UserDefaultsManager::intValueForKeyDefaultValue(key.name, key.fallback);
}

}  // namespace UserDefaultsCatalogue
