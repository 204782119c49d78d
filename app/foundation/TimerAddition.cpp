/*
 * Holds a timer back with a fire date that does not come, which leaves it valid, so a later resume
 * can bring the same timer back.
 */
#include "app/foundation/TimerAddition.h"

namespace TimerAddition {

void pauseTimer(platform::Timer& timer) {
    if (!timer.isValid()) return;
    timer.setFireDate(platform::Timer::distantFuture());
}

void resumeTimer(platform::Timer& timer) {
    if (!timer.isValid()) return;
    timer.setFireDateAfter(platform::Duration::zero());
}

void resumeTimerAfterTimeInterval(platform::Timer& timer, double interval) {
    if (!timer.isValid()) return;
    timer.setFireDateAfter(platform::Duration(interval));
}

}  // namespace TimerAddition
