#pragma once
// What the scheduled server visits (ScheduleInternetVisit) ask of the free-call layer above
// them: the product-user check and a new edge choice after a new edge list. app/shell
// installs the one implementation; read through platform::Client<FreeCallVisitsClient>::get().
#include "platform/base/Client.h"

class FreeCallVisitsClient {
public:
    static constexpr const char* kClientName = "FreeCallVisitsClient";
    virtual ~FreeCallVisitsClient() = default;

    // The product-user check (all numbers, or only the unclassified ones).
    virtual void checkZuvis(bool all) = 0;
    // Main queue: a new edge list was stored; the edge selector chooses anew.
    virtual void edgeListChanged() = 0;
};
