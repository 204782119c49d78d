// The launch and activation jobs of ScheduleInternetVisit.
#include "app/foundation/BuildInfo.h"
#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/net/ScheduleInternetVisit.h"

#include <cstdio>

#include "app/foundation/analytics/ZVAnalyticManager.h"
#include "app/foundation/settings/AppSettingsModel.h"
#include "app/foundation/usage/DialerUsageRecord.h"
#include "app/net/CalderFeatureExecutor.h"
#include "app/net/Reachability.h"
#include "app/net/FeedbackRepliesClient.h"
#include "app/net/FreeCallVisitsClient.h"
#include "app/net/InstallActivationClient.h"
#include "app/net/LaunchNoticesClient.h"
#include "app/net/MessageCardsClient.h"
#include "app/net/TaskBonusClient.h"
#include "app/net/ServerRecords.h"
#include "platform/base/Mutex.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Queue.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Text.h"
#include "platform/net/HttpClient.h"

using platform::Value;

namespace {

constexpr const char* kDefaultAdBase = "http://127.0.0.1/";
constexpr const char* kDefaultAppStoreId = "503130474";

// Guards the two advertising settings below, which can be replaced while an activation reads them.
platform::Mutex gLaunchMutex;
std::string gAdBase GUARDED_BY(gLaunchMutex) = kDefaultAdBase;
std::string gAppStoreId GUARDED_BY(gLaunchMutex) = kDefaultAppStoreId;

// A time gate that the first time opens; opening it stores now.
bool gate(const UserDefaultsKeyDate& key, double seconds) {
    return ScheduleInternetVisit::isTimeUpForEvent(key, platform::Duration(seconds), true, true);
}

std::string format(const char* pattern, int n) {
    char buf[256];
    // The pattern must hold exactly one %d. Results longer than 255 bytes are cut, and Chinese
    // characters take three bytes each in UTF-8.
    std::snprintf(buf, sizeof buf, pattern, n);
    return buf;
}

bool launchVoipOn() { return UserDefaultsCatalogue::read(UserDefaultsCatalogue::kIsVoipOn); }

TaskBonusClient& bonuses() { return platform::Client<TaskBonusClient>::get(); }
LaunchNoticesClient& notices() { return platform::Client<LaunchNoticesClient>::get(); }

}  // namespace

void ScheduleInternetVisit::setAdServer(const std::string& base, const std::string& appStoreId) {
    platform::MutexLock lock(gLaunchMutex);
    // Stored as given; adActivate appends "ad/activate" directly, so the final slash has to be
    // part of the base.
    gAdBase = base;
    gAppStoreId = appStoreId;
}

void ScheduleInternetVisit::resetLaunchForTesting() {
    platform::MutexLock lock(gLaunchMutex);
    gAdBase = kDefaultAdBase;
    gAppStoreId = kDefaultAppStoreId;
}

void ScheduleInternetVisit::onAppDataLoaded() {
    // Below 15 the weekly bonus is tried first, and its second callback leads on to the daily one;
    // from 15 on only the daily bonus is asked for.
    if (UserDefaultsCatalogue::read(UserDefaultsCatalogue::kVoipRegisterTime) < 15)
        getWeeklyTastBonus();
    else
        getDailyTaskBonus();
}

// Runs at every activation and relies on the jobs to limit themselves. checkUmengMessage has no
// time gate and queues its fetch each time, and a start bonus is asked for each time free calls
// are on.
void ScheduleInternetVisit::onAppDidBecomeActive() {
    auroraActivate();
    checkVoipConfigFiles(false);
    checkUploadVoipLog();
    adActivate();
    checkZuvis();
    getStreamHistory(false, false, false);
    checkDialerSwapSetting();
    checkUmengMessage();
    updateProxyServer();
    updateAdUdpServer();
    onAppDataLoaded();
}

// Start bonuses.

std::string ScheduleInternetVisit::weeklyNotice(int n) {
    if (n <= 0) return "";
    // Exactly 5 has a text of its own and must be tested apart from the larger amounts; 1 to 4
    // fall through to the last text.
    if (n == 5) return format("坚持使用14天成就已达成\n送您%dM流量！", n);
    if (n > 5) return format("感谢您连续使用Zuvi电话，送您%dM流量", n);
    return format("连续使用7天，送您%dM流量\n再坚持7天可获得更多免费流量！", n);
}

ScheduleInternetVisit::DailyNotice ScheduleInternetVisit::dailyNotice(int seconds) {
    // Whole minutes, rounded down: 150 seconds give 2 minutes and state 1. 3000 seconds still give
    // state 1, while 3001 give 50 minutes, state 0 and the longer text.
    const int minutes = seconds / 60;
    DailyNotice d{format("今日启动奖励%d分钟", minutes), format("+%d分钟", minutes), 1};
    if (seconds > 3000) {
        d.a = format("本月首次启动\n获得%d分钟通话时长", minutes);
        d.state = 0;
    }
    return d;
}

void ScheduleInternetVisit::getWeeklyTastBonus() {
    if (!launchVoipOn()) return;
    // The first callback shows or stores the weekly notice and then claims the daily bonus without
    // callbacks; the second runs getDailyTaskBonus instead, with its own notices.
    bonuses().getTaskBonus(
        27,
        [](int n) {
            const std::string notice = weeklyNotice(n);
            // An amount of zero or less gives no text, and whatever notice is already stored stays
            // untouched.
            if (!notice.empty()) {
                if (notices().showsNoticesNow()) {
                    notices().showAlert(notice);
                    // Clears a notice stored earlier, now that a newer one has been shown.
                    UserDefaultsCatalogue::write(UserDefaultsCatalogue::kAppTaskBonus, "");
                } else {
                    UserDefaultsCatalogue::write(UserDefaultsCatalogue::kAppTaskBonus, notice);
                }
            }
            // The daily bonus is claimed silently.
            bonuses().getTaskBonus(24, nullptr, nullptr, false);
        },
        [] { getDailyTaskBonus(); }, true);
}

void ScheduleInternetVisit::getDailyTaskBonus() {
    if (!launchVoipOn()) return;
    bonuses().getTaskBonus(
        24,
        [](int seconds) {
            DailyNotice d = dailyNotice(seconds);
            // The stored choice turns only the check-box alert into a toast; state 0 keeps its
            // plain alert.
            if (d.state == 1 && UserDefaultsCatalogue::read(UserDefaultsCatalogue::kTaskBonusDailyAlert)) d.state = 2;
            if (notices().showsNoticesNow()) {
                if (d.state == 0) notices().showAlert(d.a);
                if (d.state == 1) notices().showCheckboxAlert(d.b);
                // The toast uses the longer text, as the plain alert does; the short one belongs
                // to the check-box alert alone.
                if (d.state == 2) notices().showToast(d.a);
            } else {
                // Picks the text by the same rule as the branch above, so the stored text fits the
                // state stored with it.
                UserDefaultsCatalogue::write(UserDefaultsCatalogue::kAppTaskBonus, d.state == 1 ? d.b : d.a);
                UserDefaultsCatalogue::write(UserDefaultsCatalogue::kAppTaskBonusAlertId, d.state);
            }
        },
        nullptr, true);
}

// Activations.

void ScheduleInternetVisit::auroraActivate() {
    // The gate stores its date before the activation runs, so after a failure the next try waits
    // at least 60 seconds.
    if (!gate(UserDefaultsCatalogue::kAuroraActivateSchedule, 60)) return;
    onServiceQueue([] {
        // Runs on the service queue; the success notice goes through the main queue so that
        // observers are called there.
        if (platform::Client<InstallActivationClient>::get().activateForInstallation())
            platform::Queue::main()->async(
                [] { platform::NotificationCenter::defaultCenter().post("N_AURORA_ACTIVATE_SUCCESS"); });
    });
}

void ScheduleInternetVisit::adActivate() {
    // The flag is tested first: once activation is recorded, the gate is neither read nor written.
    if (UserDefaultsCatalogue::read(UserDefaultsCatalogue::kIsAppAdActivate) ||
        !gate(UserDefaultsCatalogue::kAppActivateTimeSchedule, 60))
        return;
    std::string base, storeId;
    {
        // Both values are copied under one lock, so a concurrent setAdServer cannot pair the old
        // base with the new store identifier.
        platform::MutexLock lock(gLaunchMutex);
        base = gAdBase + "ad/activate";
        storeId = gAppStoreId;
    }
    const std::string ifa = platform::Device::advertisingIdentifier();
    if (ifa.empty()) {
        // Without an advertising identifier there is nothing to report, so the activation is
        // marked as done and later calls stop at the first check.
        UserDefaultsCatalogue::write(UserDefaultsCatalogue::kIsAppAdActivate, true);
        ZVAnalyticManager::sharedManager()->logEventLabel("EV_AD_ACTIVATE", "No_ifa");
        return;
    }
    const std::string ifv = platform::Device::vendorIdentifier();
    // Each value percent-encoded: identifiers come from outside this code.
    auto enc = [](const std::string& s) { return platform::text::percentEncode(s); };
    const std::string url = base + "?appId=" + enc(storeId) + "&appVer=" + enc(BuildInfo::kBuildNumber) +
                            "&ifa=" + enc(ifa) + "&ifv=" + enc(ifv) + "&uuid=" + enc("02:00:00:00:00:00");
    // The finished address is captured by value, so the job no longer depends on the shared
    // settings.
    onServiceQueue([url] {
        platform::HttpRequest request;
        request.url = url;
        const platform::HttpResponse response = platform::HttpClient::send(request);
        // Any other status leaves the flag unset, so a later activation tries again once the gate
        // opens.
        if (response.status != 200) return;
        UserDefaultsCatalogue::write(UserDefaultsCatalogue::kIsAppAdActivate, true);
        ZVAnalyticManager::sharedManager()->logEventLabel("EV_AD_ACTIVATE", "activate_success");
    });
}

// Contacts, feedback and the setting report.

void ScheduleInternetVisit::checkZuvis() {
    // Tested before the gate, so an activation without a network does not use up the 12-hour
    // interval.
    if (!launchVoipOn() || Reachability::network() == 0) return;
    const bool all = gate(UserDefaultsCatalogue::kVoipUserExistCheckTime, 43200);
    // The client is called even when the gate is shut; the gate decides only whether the flag is
    // true, at most once in 12 hours unless the clock goes back.
    platform::Client<FreeCallVisitsClient>::get().checkZuvis(all);
}

void ScheduleInternetVisit::checkUmengMessage() {
    platform::Queue::global()->async([] {
        platform::Client<FeedbackRepliesClient>::get().fetchFeedbackReplies([] {
            platform::Queue::main()->async([] {
                // Written before the post, so observers of the notification already read the new
                // value.
                UserDefaultsCatalogue::write(UserDefaultsCatalogue::kShouldMenuPointShow, true);
                platform::NotificationCenter::defaultCenter().post("personal_center");
            });
        });
    });
}

void ScheduleInternetVisit::checkDialerSwapSetting() {
    // 604800 seconds are seven days.
    if (!gate(UserDefaultsCatalogue::kIntervalCheckSwap, 604800)) return;
    const bool swap = AppSettingsModel::appSettings()->slide_confirm();
    const bool newer = UserDefaultsCatalogue::read(UserDefaultsCatalogue::kIsZuviNewer);
    Value::Dictionary values{{"swap_on", Value(swap)}, {"zuvi_newer", Value(newer)}};
    DialerUsageRecord::recordpathValues("path_swap", values);
    ZVAnalyticManager::sharedManager()->logEventAttributes("path_swap", values);
}

// The bonus history.

void ScheduleInternetVisit::getStreamHistory(bool force, bool onlyVoip, bool onlyFlow) {
    // The two "only" flags add a kind and do not exclude the other: with both stored settings
    // true, onlyVoip still fetches traffic as well. They matter when a stored setting is false.
    const bool minutes = UserDefaultsCatalogue::read(UserDefaultsCatalogue::kZuviUserHasLogin) || onlyVoip;
    const bool traffic = UserDefaultsCatalogue::read(UserDefaultsCatalogue::kCallFlowBusinessKnown) || onlyFlow;
    if ((!minutes && !traffic) || Reachability::network() == 0) return;
    // The gate is asked first even when forced, so a forced call that finds it open also restarts
    // the six hours. One that finds it shut runs without moving the date.
    if (!gate(UserDefaultsCatalogue::kStreamRefreshHistoryTime, 21600) && !force) return;
    onServiceQueue([minutes, traffic] {
        std::vector<C2CHistoryInfo> collected;
        bool trafficChanged = false, minutesChanged = false;
        if (traffic) {
            auto records = CalderFeatureExecutor::getHistory(1);
            // An empty answer changes nothing: the header setting stays and no change is announced
            // for this kind.
            if (!records.empty()) {
                UserDefaultsCatalogue::write(UserDefaultsCatalogue::kFlowStreamHeaderButton, false);
                trafficChanged = true;
                collected.insert(collected.end(), records.begin(), records.end());
            }
        }
        if (minutes) {
            auto records = CalderFeatureExecutor::getHistory(2);
            if (!records.empty()) {
                UserDefaultsCatalogue::write(UserDefaultsCatalogue::kVoipStreamHeaderButton, false);
                minutesChanged = true;
                collected.insert(collected.end(), records.begin(), records.end());
            }
        }
        // 259200 seconds are three days; a record exactly that old no longer gets a card.
        const double threeDaysAgo = platform::Clock::now() - 259200;
        for (const auto& r : collected) {
            if (!(r.datetime > threeDaysAgo) || !r.pop) continue;
            const bool isTraffic = r.bonusType == 1;
            // Traffic amounts are shown as they come, so 30 gives "+30MB"; the others are seconds
            // cut to whole minutes, so 90 gives "+1分钟".
            const std::string title = isTraffic ? format("+%dMB", r.bonus) : format("+%d分钟", r.bonus / 60);
            platform::Client<MessageCardsClient>::get().addMessageCard(title, r.msg, isTraffic ? 1 : 0);
        }
        // Handed to the main queue without waiting: the request queue is not held on it.
        if (trafficChanged || minutesChanged)
            platform::Queue::main()->async(
                [trafficChanged, minutesChanged] { notices().bonusHistoryChanged(trafficChanged, minutesChanged); });
    });
}

void ScheduleInternetVisit::checkAccountStatus() {
    // With free calls off the gate is not asked, so its day is not used up. Once open, it stores
    // the date before the query runs, so a failed query also waits a day.
    if (!launchVoipOn() || !gate(UserDefaultsCatalogue::kVoipAccountInfoCheckTime, 86400)) return;
    onServiceQueue([] { (void)CalderFeatureExecutor::queryVOIPAccountInfo(); });
}
