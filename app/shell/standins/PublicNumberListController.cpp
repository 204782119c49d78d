/*
 * Counts refresh requests in process-wide counters shared by every page instance.
 */
#include "app/shell/standins/PublicNumberListController.h"

#include <atomic>

namespace {
// Atomic because the refreshes run off the main thread while other threads may read the totals.
std::atomic<int> gInfos{0};
std::atomic<int> gMessages{0};
}  // namespace

void PublicNumberListController::requestForPublicNumberInfos() { ++gInfos; }
// The requested number is ignored: asking for 20 messages still adds one.
void PublicNumberListController::requestForPublicNumberMsgs(int) { ++gMessages; }
int PublicNumberListController::infoRequests() { return gInfos.load(); }
int PublicNumberListController::messageRequests() { return gMessages.load(); }
void PublicNumberListController::resetForTesting() {
    gInfos = 0;
    gMessages = 0;
}
