#pragma once
// The device side of local notifications. A notification the application scheduled
// comes due on the clock: while the application is active it goes straight to the
// delegate; otherwise it is shown to the user, who may open it later. Main thread only.
//
//   app.scheduleLocalNotification(n);          // due at n.fireDate
//   clock->advance(std::chrono::seconds(1));   // the main loop fires it
//   LocalNotificationCenter::open(0);          // the user taps the one shown
#include <cstddef>
#include <vector>

#include "platform/ui/LocalNotification.h"

namespace platform {

class LocalNotificationCenter {
public:
    // Fires every scheduled notification whose date has come, earliest first. The main
    // queue runs it by itself when a scheduled date comes.
    static void fireDue();
    // Shown to the user and not opened yet, oldest first.
    static std::vector<LocalNotification> delivered();
    // The user opens the shown notification at `index`: it leaves the list; an application
    // in the background enters the foreground, and the delegate is told of the
    // notification after the foreground entry and before the activation. False when
    // there is no such notification or no running application.
    static bool open(size_t index);
    // Forgets the shown notifications (tests).
    static void resetForTesting();
};

}  // namespace platform
