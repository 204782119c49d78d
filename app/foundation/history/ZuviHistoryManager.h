#pragma once
// The device's side of the bonus history: class operations over the stored events (the
// history fetch, the history page and logout use them; any thread), and a list of the stored
// events of one type that a page loads and reads on the main thread.
#include <cstdint>
#include <vector>

#include "app/foundation/history/C2CHistoryInfo.h"

class ZuviHistoryManager {
public:
    [[nodiscard]] static bool insertHistory(const C2CHistoryInfo& info);
    static int64_t getLatestDatetime(int bonusType);
    static void deleteAllData();

    // Replaces the list by the newest 100 stored events of the type, newest first.
    void loadArrayWithBonusType(int bonusType);
    const std::vector<C2CHistoryInfo>& zuviHistoryCacheArray() const { return zuviHistoryCacheArray_; }
    void setZuviHistoryCacheArray(std::vector<C2CHistoryInfo> events) { zuviHistoryCacheArray_ = std::move(events); }

private:
    std::vector<C2CHistoryInfo> zuviHistoryCacheArray_;
};
