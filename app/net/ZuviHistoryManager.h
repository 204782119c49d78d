#pragma once
// The reward-history store: bonus events by type, kept for the life of the process until
// the account pages bring their stored history. Safe from any thread.
#include <vector>

#include "app/net/ServerRecords.h"

class ZuviHistoryManager {
public:
    // The time (s since 1970) of the newest stored event of the bonus type; 0 when none.
    static int getLatestDatetime(int bonusType);
    // Stores one event; an event already stored (same time, name, bonus and type) is
    // kept once. Whether the store now holds it.
    static bool insertHistory(const C2CHistoryInfo& info);
    static std::vector<C2CHistoryInfo> allHistory();
    static void clear();
};
