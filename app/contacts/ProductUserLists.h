#pragma once
// Which contacts use the product: the user list, and the new-person list of those found
// since the user last looked. The free-call layer's product-user directory (above this
// one) builds both from its number map; the contact layer reads their counts for the
// contacts tab's special entry and takes a deleted person out of them.
//
// Safe from any thread; each call is atomic. The directory may call in while it holds its
// own lock (this lock is taken after it, and never calls out).
#include <cstdint>
#include <vector>

inline constexpr const char* N_REFRESH_ZUVI_NODE_ALERT = "N_REFRESH_ZUVI_NODE_ALERT";

class ProductUserLists {
public:
    struct Counts {
        int32_t all = 0;    // contacts who use the product
        int32_t fresh = 0;  // of them, those new since the list was last visited
    };
    static Counts counts();
    // Both lists at one moment.
    static void read(std::vector<int32_t>& users, std::vector<int32_t>& newPersons);

    static void setUsers(std::vector<int32_t> users);
    // Appends the persons not already on the new-person list, in order.
    static void addNewPersons(const std::vector<int32_t>& persons);
    static void clearNewPersons();

    // The person leaves both lists; with refresh, N_REFRESH_ZUVI_NODE_ALERT is posted (no
    // sender) on the calling thread.
    static void remove(int32_t personID, bool refresh);
};
