#pragma once
// What the contact layer asks of the product-user directory of the free-call subsystem.
// That subsystem sits above this one, so it installs its operations here at launch;
// until it does, nobody is a product user and removing one does nothing.
#include <cstdint>
#include <functional>

class ProductUserDirectoryLink {
public:
    struct Counts {
        int32_t all = 0;    // contacts who use the product
        int32_t fresh = 0;  // of them, those new since the list was last visited
    };
    using DeleteFriend = std::function<void(int32_t personID, bool refresh)>;
    using CountUsers = std::function<Counts()>;

    // Empty functions restore the defaults.
    static void install(DeleteFriend deleteFriend, CountUsers countUsers);
    // The person leaves the product-user lists; with refresh the directory's node is
    // refreshed (it posts N_REFRESH_ZUVI_NODE_ALERT).
    static void deleteFriendIfRefreash(int32_t personID, bool refresh);
    static Counts counts();
};
