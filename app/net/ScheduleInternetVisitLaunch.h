#pragma once
// The network jobs of the launch and of every activation: start bonuses, the
// installation and advertising activations, the product-user check, feedback replies,
// the weekly setting report and the bonus history. Each decides for itself whether it is
// due (mostly a time gate) and runs its network part off the calling thread.
//
// What these jobs need of the layers above (alerts and toasts, the dial page, the
// message box, the task-bonus claim, the product-user check, feedback) comes in through
// Hooks, which the launch sequence fills; a hook left empty makes its step do nothing.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

namespace platform {
class Queue;
}

class ScheduleInternetVisitLaunch {
public:
    struct Hooks {
        // Claims a task bonus; the blocks arrive on the main thread (success: the amount).
        // Fails when not logged in and, with the local check, when already done today.
        std::function<void(int task, std::function<void(int)> success, std::function<void()> failed,
                           bool localJudgeTodayFinish)>
            getTaskBonus;
        // Whether the dial page is in front (the root tab page on top, tab 1 selected).
        std::function<bool()> isDialPageInFront;
        std::function<void(const std::string& title)> showAlert;
        // The check-box alert bound to TASK_BONUS_DAILY_ALERT.
        std::function<void(const std::string& title)> showCheckboxAlert;
        // A 2-second toast at "UpKeyboard" on the first window.
        std::function<void(const std::string& text)> showToast;
        // Installation activation; true when the server took it.
        std::function<bool()> activateForInstallation;
        // The product-user check (all numbers, or only the unclassified ones).
        std::function<void(bool all)> checkZuvis;
        // Fetches feedback replies; calls the block only when new ones arrived.
        std::function<void(std::function<void()> onNewReplies)> fetchFeedbackReplies;
        // A message-box card (title, subtitle, type).
        std::function<void(const std::string& title, const std::string& subtitle, int type)> addMessageCard;
        // Main queue: the traffic and minutes pages refresh their header buttons when on top.
        std::function<void(bool trafficChanged, bool minutesChanged)> refreshHeaderButtons;
        // The slide-to-call setting, and the usage record of the weekly report.
        std::function<bool()> slideConfirm;
        std::function<void(const std::string& path, const platform::Value::Dictionary& values)> recordUsage;
        // The free-call configuration and log jobs that the free-call data brings, and the
        // server lists, in the activation order.
        std::function<void(bool force)> checkVoipConfigFiles;
        std::function<void()> checkUploadVoipLog;
        std::function<void()> updateProxyServer;
        std::function<void()> updateAdUdpServer;
    };
    static void setHooks(Hooks hooks);
    static Hooks hooks();

    static void onAppDataLoaded();
    static void onAppDidBecomeActive();

    static void getWeeklyTastBonus();
    static void getDailyTaskBonus();
    static void auroraActivate();
    static void adActivate();
    static void checkZuvis();
    static void checkUmengMessage();
    static void checkDialerSwapSetting();
    static void getStreamHistory(bool force, bool onlyVoip, bool onlyFlow);
    static void checkAccountStatus();

    // The weekly notice for a bonus of N megabytes ("" for none).
    static std::string weeklyNotice(int megabytes);
    // The daily notices and state for S seconds of talk time (state 0 plain alert, 1
    // check-box alert, 2 toast), before TASK_BONUS_DAILY_ALERT is considered.
    struct DailyNotice {
        std::string a, b;
        int state = 1;
    };
    static DailyNotice dailyNotice(int seconds);

    // The advertising server's base address (ending in "/") and the store identifier.
    static void setAdServer(const std::string& base, const std::string& appStoreId);
    // The serial queue of the network parts (tests wait on it).
    static std::shared_ptr<platform::Queue> requestQueue();
};
