#pragma once
// The stored keys that more than one place reads or whose default was settled, each with
// its type and its one default. They are read through read() here and named nowhere else
// (build_checks.user_defaults_read_through_catalogue lists any other mention of these
// names); writes go through UserDefaultsManager under `key.name`, and a key chosen at run
// time (a settings row, a page's key) names the entry's `name`. Add a key here before a
// second place reads it.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

struct UserDefaultsKeyBool {
    const char* name;
    bool fallback;
};
struct UserDefaultsKeyInt {
    const char* name;
    int32_t fallback;
};
// A text key without a default: nothing while no text is stored.
struct UserDefaultsKeyText {
    const char* name;
};
// A page-storage item (kept for the pages under "yp_storage_" + name) holding a time as the
// decimal text of milliseconds since 1970; read and written through LocalStorage.
struct PageStorageKeyTimeMs {
    const char* name;
};

namespace UserDefaultsCatalogue {

// The settings page shows automatic call-back on until the user turns it off.
inline constexpr UserDefaultsKeyBool kVoipAutoBackCallEnable{"VOIP_AUTO_BACK_CALL_ENABLE", true};
// Free-call minutes left; 600 while the server never reported any, so no low-balance warning.
inline constexpr UserDefaultsKeyInt kVoipBalance{"VOIP_BALANCE", 600};
// Whether the traffic reward is new to the user.
inline constexpr UserDefaultsKeyBool kFlowTrafficNew{"FLOW_TRAFFIC_NEW", true};
// The data-traffic bonus in MB, as the account query last reported it.
inline constexpr UserDefaultsKeyInt kFlowBonus{"FLOW_BONUS", 0};
// A user is logged in (set by the login, removed with the login keys).
inline constexpr UserDefaultsKeyBool kZuviUserHasLogin{"ZUVI_USER_HAS_LOGIN", false};
// Free calls are switched on.
inline constexpr UserDefaultsKeyBool kIsVoipOn{"IS_VOIP_ON", false};
// The logged-in number, which is also the free-call account's name; nothing while logged out.
inline constexpr UserDefaultsKeyText kVoipRegisterAccountName{"VOIP_REGISTER_ACCOUNT_NAME"};
// The packaged presentation rule file is copied at the next start (fresh install, update).
inline constexpr UserDefaultsKeyBool kPelhamShouldCopyLocalFile{"PELHAM_SHOULD_COPY_LOCAL_FILE", true};
// The "market" guide point may show until the user opened the market entry.
inline constexpr UserDefaultsKeyBool kPelhamGuidePointMarket{"PELHAM_GUIDE_POINT_MARKET", true};
// The dial-pad search guide has been offered (once per installation).
inline constexpr UserDefaultsKeyBool kDialerSearchGuideShown{"DIALER_SEARCH_GUIDE_SHOWN", false};

// When the location helper last stored the position, the street address and the city.
inline constexpr PageStorageKeyTimeMs kNativeParamLocateCacheTime{"native_param_locate_cache_time"};
inline constexpr PageStorageKeyTimeMs kNativeParamAddrCacheTime{"native_param_addr_cache_time"};
inline constexpr PageStorageKeyTimeMs kNativeParamCityCacheTime{"native_param_city_cache_time"};

// The milliseconds of a stored time item: decimal text, or a number an older run stored.
// A value below 10^11 was stored in seconds by an older run (10^11 ms is in 1973, 10^11 s
// thousands of years ahead) and is scaled. `rewrite` tells that the stored form differs
// from the decimal text of milliseconds. Nothing for an absent or unreadable value.
std::optional<long long> timeMsFromStored(const platform::Value& stored, bool* rewrite);

// The stored value when it is of the key's kind, else the key's default.
bool read(const UserDefaultsKeyBool& key);
int32_t read(const UserDefaultsKeyInt& key);
std::optional<std::string> read(const UserDefaultsKeyText& key);

}  // namespace UserDefaultsCatalogue
