#pragma once
// Pausing and resuming a run-loop timer by moving its next fire date. Each does
// nothing when the timer is no longer valid.
//   TimerAddition::pauseTimer(*timer);  ...  TimerAddition::resumeTimerAfterTimeInterval(*timer, 3);
#include "platform/dispatch/Timer.h"

namespace TimerAddition {

// Next fire date: the distant future.
void pauseTimer(platform::Timer& timer);
// Next fire date: now.
void resumeTimer(platform::Timer& timer);
// Next fire date: now plus `interval` seconds.
void resumeTimerAfterTimeInterval(platform::Timer& timer, double interval);

}  // namespace TimerAddition
