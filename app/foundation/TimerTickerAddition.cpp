/*
 * Parks a valid timer at a far-off fire date and brings it back by a plain number of seconds, 0
 * meaning at once.
 */
#include "app/foundation/TimerTickerAddition.h"

namespace TimerAddition {

void pauseTimer(platform::Timer& timer) {
    if (!timer.isValid()) return;
    timer.setFireDate(platform::Timer::distantFuture());
}

void resumeTimer(platform::Timer& timer) {
    if (!timer.isValid()) return;
    timer.setFireDateAfter(0);
}

void resumeTimerAfterTimeInterval(platform::Timer& timer, double interval) {
    if (!timer.isValid()) return;
    timer.setFireDateAfter(interval);
}

}  // namespace TimerAddition
