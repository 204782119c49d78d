#pragma once
// The user-defaults keys that more than one place reads or whose default was settled, each
// with its one default. They are read here and nowhere else (a build check lists any other
// read of these names); writes go through UserDefaultsManager under `key.name`. Add a key
// here before a second place reads it.
#include <cstdint>

struct UserDefaultsKeyBool {
    const char* name;
    bool fallback;
};
struct UserDefaultsKeyInt {
    const char* name;
    int32_t fallback;
};

namespace UserDefaultsCatalogue {

// The settings page shows automatic call-back on until the user turns it off.
inline constexpr UserDefaultsKeyBool kVoipAutoBackCallEnable{"VOIP_AUTO_BACK_CALL_ENABLE", true};
// Free-call minutes left; 600 while the server never reported any, so no low-balance warning.
inline constexpr UserDefaultsKeyInt kVoipBalance{"VOIP_BALANCE", 600};
// Whether the traffic reward is new to the user.
inline constexpr UserDefaultsKeyBool kFlowTrafficNew{"FLOW_TRAFFIC_NEW", true};
// The packaged presentation rule file is copied at the next start (fresh install, update).
inline constexpr UserDefaultsKeyBool kPelhamShouldCopyLocalFile{"PELHAM_SHOULD_COPY_LOCAL_FILE", true};
// The "market" guide point may show until the user opened the market entry.
inline constexpr UserDefaultsKeyBool kPelhamGuidePointMarket{"PELHAM_GUIDE_POINT_MARKET", true};

// The stored value when it is of the key's kind, else the key's default.
bool read(const UserDefaultsKeyBool& key);
int32_t read(const UserDefaultsKeyInt& key);

}  // namespace UserDefaultsCatalogue
