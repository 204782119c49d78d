#include "app/net/ScheduleInternetVisit.h"

#include <atomic>

namespace {
std::atomic<int> gChecks{0};
std::atomic<bool> gLastForced{false};
std::atomic<int> gHistoryRequests{0};
}  // namespace

void ScheduleInternetVisit::checkVoipConfigFiles(bool force) {
    gLastForced = force;
    ++gChecks;
}

void ScheduleInternetVisit::getStreamHistory(bool, bool, bool) { ++gHistoryRequests; }
int ScheduleInternetVisit::streamHistoryRequests() { return gHistoryRequests; }

int ScheduleInternetVisit::voipConfigChecks() { return gChecks; }
bool ScheduleInternetVisit::lastVoipConfigCheckForced() { return gLastForced; }
void ScheduleInternetVisit::resetForTesting() {
    gChecks = 0;
    gLastForced = false;
    gHistoryRequests = 0;
}
