#pragma once
// The wallet's data kept fresh from the service: the bonus history and the traffic account.
// The fetches block, so they run on the service queue; what a page shows is handed to it on
// the main thread. Pages ask for a refresh and fetch nothing themselves.
#include <functional>
#include <vector>

#include "app/foundation/history/C2CHistoryInfo.h"

class BonusStore {
public:
    // Fetches the history of a bonus type; when new events came, the stored events of the type
    // are read and handed to `shown` on the main thread (the queue waits for it). Nothing is
    // handed over when no new event came.
    static void refreshHistory(int bonusType, std::function<void(std::vector<C2CHistoryInfo>)> shown);
    // Fetches the traffic account; `done` gets the stored traffic bonus on the main thread and
    // is released there.
    static void refreshFlow(std::function<void(int flow)> done);
    // The scheduled fetch of the traffic history.
    static void refreshFlowHistory();
};
