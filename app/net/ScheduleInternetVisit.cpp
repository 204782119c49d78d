#include "app/net/ScheduleInternetVisit.h"

#include <atomic>

namespace {
std::atomic<int> gChecks{0};
std::atomic<bool> gLastForced{false};
}  // namespace

void ScheduleInternetVisit::checkVoipConfigFiles(bool force) {
    gLastForced = force;
    ++gChecks;
}

int ScheduleInternetVisit::voipConfigChecks() { return gChecks; }
bool ScheduleInternetVisit::lastVoipConfigCheckForced() { return gLastForced; }
void ScheduleInternetVisit::resetForTesting() {
    gChecks = 0;
    gLastForced = false;
}
