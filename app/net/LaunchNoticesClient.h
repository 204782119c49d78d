#pragma once
// What the scheduled server visits (ScheduleInternetVisit) ask of the screens above them:
// whether the task-bonus notices show now, the alerts and toasts that show them, and the
// bonus history's news for the pages on top. app/shell installs the one implementation; read
// through platform::Client<LaunchNoticesClient>::get(). Main thread.
#include <functional>
#include <string>

#include "platform/base/Client.h"

class LaunchNoticesClient {
public:
    static constexpr const char* kClientName = "LaunchNoticesClient";
    virtual ~LaunchNoticesClient() = default;

    // Whether the task-bonus notices show now (while the dial page is in front: the root
    // tab page on top, tab 1 selected), rather than wait for the dial page.
    virtual bool showsNoticesNow() = 0;
    virtual void showAlert(const std::string& title) = 0;
    // The check-box alert bound to TASK_BONUS_DAILY_ALERT.
    virtual void showCheckboxAlert(const std::string& title) = 0;
    // A 2-second toast at "UpKeyboard" on the first window.
    virtual void showToast(const std::string& text) = 0;
    // Main queue: the bonus history brought new traffic or minutes events (the traffic and
    // minutes pages refresh their header buttons when on top).
    virtual void bonusHistoryChanged(bool trafficChanged, bool minutesChanged) = 0;
};
