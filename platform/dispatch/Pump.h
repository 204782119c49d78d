#pragma once
// Test helpers: the test thread is the main thread and pumps the main run loop.
//   platform::Clock::install(std::make_shared<platform::FakeClock>());
//   ASSERT_TRUE(platform::pumpUntil([&] { return done; }));
// pumpUntil runs the main run loop; whenever no other thread has work in flight
// and nothing is ready on the main loop, it advances an installed fake clock to the
// next timer or delay (never further than `bound` seconds past the start) and goes
// on until the condition holds. Work on other threads is waited for, not timed:
// `realLimit` seconds of real time are only a guard against a hang. With the real
// clock, `bound` is real seconds.
#include <functional>

#include "platform/dispatch/Duration.h"

namespace platform {

bool pumpUntil(const std::function<bool()>& condition, Duration bound = std::chrono::seconds(10),
               Duration realLimit = std::chrono::seconds(120));
// Work in flight that no counter sees: a test's own loopback server on a thread of its
// own. While `inFlight` answers true the pump waits as it does for counted work; the
// server wakes the main run loop when it goes quiet. Returns a token for removePumpHold.
int addPumpHold(std::function<bool()> inFlight);
void removePumpHold(int token);

// Runs the main loop until no thread has work in flight and nothing is ready,
// without moving the clock. False when `realLimit` passed first.
bool pumpUntilIdle(Duration realLimit = std::chrono::seconds(120));

}  // namespace platform
