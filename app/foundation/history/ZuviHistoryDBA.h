#pragma once
// The table zuvi_history of data.sqlite: the device's copy of the newest bonus events. Every
// statement binds its values; reads run on the search connection, writes on the background
// connection, synchronously for the caller. A failed statement gives the neutral result
// (0, an empty list, NO) and leaves the table as it was.
#include <cstdint>
#include <vector>

#include "app/foundation/history/C2CHistoryInfo.h"

class ZuviHistoryDBA {
public:
    static constexpr int kListLimit = 100;

    // The time of the newest stored event of the type; 0 when there is none.
    static int64_t getLatestDatetime(int bonusType);
    // Stores the event; NO (nothing written) for one without a name, one older than the
    // newest stored event of its type, and one equal to a stored event (same type, time,
    // name and amount). Both checks run inside the insert, so they hold against a
    // concurrent writer.
    [[nodiscard]] static bool insertHistory(const C2CHistoryInfo& info);
    // The newest 100 stored events of the type, newest first, without `msg`.
    static std::vector<C2CHistoryInfo> getAllZuviHistory(int bonusType);
    // Removes every stored event of every type.
    static void deleteAllData();
};
