#pragma once
// What the scheduled server visits (ScheduleInternetVisit) ask of the layers above them:
// the task-bonus claim, whether its notices show now, alerts and toasts, the
// installation activation, the product-user check, feedback replies, message-box cards,
// the bonus history's news, and a new edge choice after a new edge list. app/shell
// installs the one implementation; read through platform::Client<ServerVisitsClient>::get().
#include <functional>
#include <string>

#include "platform/base/Client.h"

class ServerVisitsClient {
public:
    static constexpr const char* kClientName = "ServerVisitsClient";
    virtual ~ServerVisitsClient() = default;

    // Claims a task bonus; the blocks (either may be empty) arrive on the main thread
    // (success: the amount). Fails when not logged in and, with the local check, when
    // already done today.
    virtual void getTaskBonus(int task, std::function<void(int)> success, std::function<void()> failed,
                              bool localJudgeTodayFinish) = 0;
    // Whether the task-bonus notices show now (while the dial page is in front: the root
    // tab page on top, tab 1 selected), rather than wait for the dial page.
    virtual bool showsNoticesNow() = 0;
    virtual void showAlert(const std::string& title) = 0;
    // The check-box alert bound to TASK_BONUS_DAILY_ALERT.
    virtual void showCheckboxAlert(const std::string& title) = 0;
    // A 2-second toast at "UpKeyboard" on the first window.
    virtual void showToast(const std::string& text) = 0;
    // Installation activation, on the service-request queue; true when the server took it.
    virtual bool activateForInstallation() = 0;
    // The product-user check (all numbers, or only the unclassified ones).
    virtual void checkZuvis(bool all) = 0;
    // Fetches feedback replies, off the main thread; calls the block only when new ones
    // arrived.
    virtual void fetchFeedbackReplies(std::function<void()> onNewReplies) = 0;
    // A message-box card (title, subtitle, type).
    virtual void addMessageCard(const std::string& title, const std::string& subtitle, int type) = 0;
    // Main queue: the bonus history brought new traffic or minutes events (the traffic and
    // minutes pages refresh their header buttons when on top).
    virtual void bonusHistoryChanged(bool trafficChanged, bool minutesChanged) = 0;
    // Main queue: a new edge list was stored; the edge selector chooses anew.
    virtual void edgeListChanged() = 0;
};
