#pragma once
// Network jobs of the application that run on schedules of their own: the free-call log
// and call-attribute files in the documents folder with their uploads
// (ScheduleInternetVisitVoipLog.cpp), the downloads of the free-call configuration and
// server lists (edge servers, media configuration, proxy hosts, in-call advertisement
// servers), and the jobs of the launch and of every activation: start bonuses, the
// installation and advertising activations, the product-user check, feedback replies,
// the weekly setting report and the bonus history (ScheduleInternetVisitLaunch.cpp).
//
// Class operations only. Entry points ask their gates on the calling thread and run
// their network part on the service-request queue, so they return at once.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dispatch/Duration.h"
#include "app/foundation/UserDefaultsCatalogue.h"
#include "platform/foundation/Value.h"

class ScheduleInternetVisit {
public:
    // --- Free-call log (voip_log.txt) and call-attribute records (voip_attr.txt). The file
    // operations never interleave.

    // Appends the text (Authorization and Proxy-Authorization values redacted). Past
    // kVoipLogCap bytes the oldest lines are dropped.
    static void writeVoipLog(const std::string& text);
    // The whole log; nothing when there is no file.
    static std::optional<std::string> getStoredVoipLog();
    static void cleanVoipLog();
    // After an upload that sent `sent` (the stored log as it was read): drops it from
    // the front of the log, keeping what was appended meanwhile.
    static void dropSentVoipLog(const std::string& sent);
    // Stores the record with those not yet uploaded (the oldest dropped past
    // kVoipAttrCap) and tries to upload them all; the file goes on success.
    static void recordVoipAttr(const platform::Value::Dictionary& record);
    // Uploads the records in order, each as compact JSON; NO without a 3G or better
    // network or when one upload fails. Records JSON cannot hold are skipped.
    [[nodiscard]] static bool uploadVoipAttr(const std::optional<platform::Value::Array>& records);
    // The stored records; nothing when there is no file or it holds no list.
    static std::optional<platform::Value::Array> getVoipAttrs();
    static void cleanVoipAttrs();
    // The daily job: on Wi-Fi, uploads the log, then the records.
    static void checkUploadVoipLog();

    static constexpr size_t kVoipLogCap = 4u * 1024 * 1024;
    static constexpr size_t kVoipAttrCap = 200;

    // --- Downloaded free-call configuration and server lists. Every file is checked
    // before anything is stored; a failed or refused download keeps what is stored.

    // With free calls on and a 3G or better network: the edge list and the media
    // configuration, at once when forced, else by their daily gates.
    static void checkVoipConfigFiles(bool force);
    static void checkEdgeServer(bool force);
    static void checkVoipFecConfigFile(bool force);
    static void updateProxyServer();
    static void updateAdUdpServer();

    // The checks each file passes before anything of it is stored.
    // Edge list: the entries of "voip_edge_list" with a dotted IPv4 address (host names
    // resolved; unresolved ones dropped), a port 1-65535 and a group of 0 or more.
    static platform::Value::Array checkedEdgeList(std::string_view json);
    // Media configuration (gzip-compressed lines): the FEC setting of line 2, three
    // integers joined by "$", and call-back of line 3 when it is "callback:" with 1 or 0.
    // Values are trimmed of spaces, CR and LF. Nothing when the file fails a check.
    struct VoipConfig {
        std::string fec;
        std::optional<bool> backCall;
    };
    [[nodiscard]] static std::optional<VoipConfig> checkedVoipConfig(std::string_view body);
    // Proxy list: the lines that are host names or IPv4 addresses, in order.
    static std::vector<std::string> checkedProxyList(std::string_view text);
    // Advertisement servers: IPv4 address to port (1-65535); the later entry of an
    // address wins.
    static platform::Value::Dictionary checkedAdServers(std::string_view json);

    // Hosts of the files ("https://host[:port]"), settings with built-in defaults. Only
    // https bases are taken: the setters answer NO and change nothing otherwise.
    static std::string staticDataBase();  // edge list, advertisement servers
    [[nodiscard]] static bool setStaticDataBase(const std::string& base);
    [[nodiscard]] static bool setVoipConfigBase(const std::string& base);     // media configuration
    [[nodiscard]] static bool setDownloadStoreBase(const std::string& base);  // proxy list and its version

    // A new edge list that is stored asks the free-call layer above (FreeCallVisitsClient) for a new
    // edge choice, on the main queue.
    // Edge host names resolve to dotted IPv4 addresses through the system resolver (tests
    // put their own in: app/net/testing/ScopedEdgeResolver.h).

    // Time gate of a scheduled job: open when no date is stored under the key and the
    // first time counts, when the stored date lies in the future, or when the interval
    // has passed since it; with persistCheck an open gate stores now.
    static bool isTimeUpForEvent(const UserDefaultsKeyDate& key, platform::Duration interval, bool firstTimeCount,
                                 bool persistCheck);

    // --- Launch and activation jobs. Each decides for itself whether it is due (mostly a
    // time gate). What they need of the layers above (alerts and toasts, the dial page, the
    // message box, the task-bonus claim, the product-user check, feedback) they ask of each
    // area's client (LaunchNoticesClient, MessageCardsClient, TaskBonusClient,
    // FreeCallVisitsClient, FeedbackRepliesClient, InstallActivationClient); the slide-to-call setting and the usage record of the weekly
    // report they read and write themselves.
    static void onAppDataLoaded();
    static void onAppDidBecomeActive();

    static void getWeeklyTastBonus();
    static void getDailyTaskBonus();
    static void auroraActivate();
    static void adActivate();
    static void checkZuvis();
    static void checkUmengMessage();
    static void checkDialerSwapSetting();
    // Asks for a fresh reward history (data traffic and/or free minutes).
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

    // Calls of checkVoipConfigFiles so far and the force flag of the last one (tests).
    static int voipConfigChecks();
    static bool lastVoipConfigCheckForced();
    // Counters, hosts, hooks, the advertising server and the resolver back to their
    // defaults (tests).
    static void resetForTesting();

private:
    // Runs a job's network part on the service-request queue.
    static void onServiceQueue(std::function<void()> job);
    static void resetLaunchForTesting();
};
