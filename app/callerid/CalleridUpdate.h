#pragma once
// The scheduled task that keeps the offline caller-id databases current. Until the
// scheduled tasks exist, the least of one: running it starts the daily check of the
// shared lookup on a background queue.
class CalleridUpdate {
public:
    static void run();
};
