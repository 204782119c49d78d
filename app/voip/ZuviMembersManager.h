#pragma once
// The directory of contacts who use the product (product users) and of those new since
// the list was last visited. Only what the contact layer needs of it so far: removing a
// deleted person, and the two counts behind the contact list's free-call entry. The
// lists themselves are filled by the directory's own build, which is not here yet.
#include <cstdint>
#include <vector>

inline constexpr const char* N_REFRESH_ZUVI_NODE_ALERT = "N_REFRESH_ZUVI_NODE_ALERT";

class ZuviMembersManager {
public:
    // The person leaves both lists; with refresh, N_REFRESH_ZUVI_NODE_ALERT is posted (no
    // sender) on the calling thread.
    static void deleteFriendIfRefreash(int32_t personID, bool refresh);
    static int32_t getZuvierArrayCount();
    static int32_t getNewZuvierArraycount();
    // Hands the two operations to the contact layer, which sits below this one.
    static void connectToContacts();

    // Replaces both lists. For tests, until the directory's build exists.
    static void setZuviersForTesting(std::vector<int32_t> all, std::vector<int32_t> fresh);
};
