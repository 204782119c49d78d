/*
 * Runs the blocking service calls on the CalderFeatureExecutor queue and passes stored results to
 * callers on the main thread. Each refresh first lets the service call finish and then reads local
 * storage, so the caller gets what is stored and not the raw answer.
 */
#include "app/rewards/BonusStore.h"

#include <utility>

#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/foundation/history/ZuviHistoryDBA.h"
#include "app/net/CalderFeatureExecutor.h"
#include "app/net/ScheduleInternetVisit.h"
#include "platform/dispatch/Queue.h"

void BonusStore::refreshHistory(int bonusType, std::function<void(std::vector<C2CHistoryInfo>)> shown) {
    CalderFeatureExecutor::getQueue()->async([bonusType, shown = std::move(shown)] {
        if (CalderFeatureExecutor::getHistory(bonusType).empty()) return;
        // The fetched events serve just as a sign that something is new; the caller gets the whole
        // stored history of the type.
        auto events = ZuviHistoryDBA::getAllZuviHistory(bonusType);
        platform::runOnMainAndWait([&] { shown(std::move(events)); });
    });
}

void BonusStore::refreshFlow(std::function<void(int flow)> done) {
    // The lambda is mutable because the callback is moved out of it below.
    CalderFeatureExecutor::getQueue()->async([done = std::move(done)]() mutable {
        (void)CalderFeatureExecutor::getFlowAccount();
        const int flow = UserDefaultsCatalogue::read(UserDefaultsCatalogue::kFlowBonus);
        // Whatever `done` holds (a page) is let go on the main thread.
        platform::Queue::main()->sync([&done, flow] {
            auto then = std::move(done);
            then(flow);
        });
    });
}

void BonusStore::refreshFlowHistory() { ScheduleInternetVisit::getStreamHistory(false, false, true); }
