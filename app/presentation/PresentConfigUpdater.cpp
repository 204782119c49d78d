/*
 * Loads the stored rule file at launch and replaces it with a downloaded one when a check is due.
 * A local load restores the histories, parses the file, publishes the result through the facade
 * and then asks for an update check. A remote check goes through canUpdate to the download, which
 * is parsed from a temporary file before it is moved over the stored one. The downloading_ flag
 * and the facade's update status keep downloads from overlapping, and check times are kept by
 * PresentHistoryManager.
 */
#include "app/presentation/PresentConfigUpdater.h"

#include <cmath>

#include "app/presentation/GlobalStrategy.h"
#include "app/presentation/Histories.h"
#include "app/presentation/PelhamLog.h"
#include "app/presentation/PresentHistoryManager.h"
#include "app/presentation/PresentTransfer.h"
#include "app/presentation/PresentationDelegates.h"
#include "app/presentation/PresentationSystem.h"
#include "app/presentation/PresentationXMLParser.h"
#include "app/presentation/Presentations.h"
#include "platform/dispatch/Clock.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Text.h"

namespace {

int32_t updaterNowSeconds() { return static_cast<int32_t>(std::floor(platform::Clock::now())); }

// At least one character must follow the scheme. A mixed-case scheme such as "Https" is not
// recognised, so the request then goes out without the token.
bool isHttps(const std::string& url) {
    return url.size() > 8 && (url.compare(0, 8, "https://") == 0 || url.compare(0, 8, "HTTPS://") == 0);
}

}  // namespace

std::string PresentConfigUpdater::filePath() const {
    // Lies in the same folder as the stored file, so the final move stays within one folder.
    return PresentationSystem::sharedInstance()->storagePath() + "/presentation_ios.tmp";
}

uint64_t PresentConfigUpdater::fileSizeForPath(const std::string& path) {
    // A missing file and an empty one both give 0.
    return platform::Files::fileSize(path).value_or(0);
}

void PresentConfigUpdater::loadLocalConfigAndUpdate() {
    auto system = PresentationSystem::sharedInstance();
    // Once presentations exist, a repeated call does nothing and the driver hears of no further
    // load.
    if (system->getPresentations()) return;
    auto manager = system->getHistoryManager();
    // The histories are put in place before the rule file is parsed and published. If none are
    // stored, the manager keeps what it has.
    if (auto stored = manager->restoreHistories()) manager->setHistoriesWithHistories(stored);
    PresentationXMLParser::create()->parserFileToDictionary(
        [](std::shared_ptr<GlobalStrategy> strategy, std::optional<PresentationXMLParser::ToastList> toasts) {
            auto system = PresentationSystem::sharedInstance();
            auto driver = system->actionDriverDelegate();
            if (strategy && toasts) {
                auto presents = std::make_shared<Presentations>(strategy, *toasts);
                presents->sort();
                // Published before the driver is told, so whoever reacts to the end of the load
                // already finds the new presentations.
                system->setNewPresentations(presents);
                if (driver) driver->endLoadLocalFile(true);
                pelham_log::write("加载本地配置文件成功");
            } else if (driver) {
                driver->endLoadLocalFile(false);
            }
            // Runs after a failed load too, so an unreadable local file does not prevent an update
            // check.
            system->checkUpdateFile();
        });
}

void PresentConfigUpdater::checkRemoteConfig() {
    auto driver = PresentationSystem::sharedInstance()->actionDriverDelegate();
    // A pending update notice skips canUpdate, and with it the network, quiet-time and interval
    // tests.
    if (driver && driver->receiveNewUpdateNotification()) {
        fetchRemoteConfig();
        return;
    }
    if (canUpdate()) fetchRemoteConfig();
}

bool PresentConfigUpdater::canUpdate() {
    auto system = PresentationSystem::sharedInstance();
    const int32_t now = updaterNowSeconds();
    // Used until a rule file is loaded: Wi-Fi only, and 0.1 day, which is 8640 seconds, between
    // checks.
    double interval = 0.1;
    int connection = 1;
    if (auto presents = system->getPresentations(); presents && presents->globalStrategy) {
        interval = presents->globalStrategy->checkInterval;
        connection = presents->globalStrategy->connection;
    }
    const NetworkState state = system->getNetworkState();
    bool allowed = false;
    switch (connection) {
    // Wi-Fi is accepted at once, mobile only when three intervals have passed since the stored
    // time. With an interval of 0.1 that is 25920 seconds. An accepted pass stores the current
    // time; a refused one writes the old time back, so the wait keeps counting.
    case 4: {
        int32_t lastWifi = PresentHistoryManager::getLastWifiCheckSuccessTime();
        allowed = state.wifiConnected ||
                  (state.mobileConnected && static_cast<double>(now - lastWifi) >= 3.0 * interval * 86400.0);
        if (allowed) lastWifi = now;
        PresentHistoryManager::setLastWifiCheckSuccessTime(lastWifi);
        break;
    }
    case 3: allowed = state.wifiConnected || state.mobileConnected; break;
    case 1: allowed = state.wifiConnected; break;
    case 2: allowed = state.mobileConnected; break;
    // Any other connection value turns the regular checks off.
    default: allowed = false;
    }
    if (!allowed) return false;

    int64_t quietDays = 0;
    if (auto info = system->nativeAppInfoDelegate()) {
        // The Wi-Fi answer also decides whether there is a quiet time at all: without it the days
        // stay 0, even on mobile. Two quiet days would hold checks back until 172800 seconds after
        // the first use.
        if (auto wifiDays = info->getInitialQuietDays())
            quietDays = state.wifiConnected ? *wifiDays : info->getInitialMobileQuietDays().value_or(0);
    }
    if (now < static_cast<int64_t>(PresentHistoryManager::getFirstUsedTime()) + quietDays * 86400) return false;

    const int32_t lastCheck = PresentHistoryManager::getLastCheckTime();
    // The first check stores its time but is still judged against 0, so it normally passes at
    // once. With an interval of 0.1, later ones wait until 8640 seconds after the stored time.
    if (lastCheck == 0) PresentHistoryManager::setLastCheckTime(now);
    return static_cast<int64_t>(now) >= static_cast<int64_t>(lastCheck) + static_cast<int64_t>(interval * 86400.0);
}

void PresentConfigUpdater::fetchRemoteConfig() {
    // Both flags are needed: onlyDownloadConfigFileWithBlock sets downloading_ but not the update
    // status. A dropped check is not queued.
    if (downloading_ || PresentationSystem::sharedInstance()->getUpdateStatus()) {
        pelham_log::write("a configuration download is running: check dropped");
        return;
    }
    loadNewConfig();
}

void PresentConfigUpdater::loadNewConfig() {
    auto system = PresentationSystem::sharedInstance();
    // Must precede the download call, which runs the block immediately when it refuses to start.
    // Set afterwards, the status would stay true and block later checks.
    system->setUpdateStatus(true);
    downloadConfigFileWithTokenWithBlock(
        system->getAuthToken(),
        [](bool replaced, std::shared_ptr<GlobalStrategy> strategy, std::vector<std::shared_ptr<PresentToast>> toasts) {
            auto system = PresentationSystem::sharedInstance();
            auto driver = system->actionDriverDelegate();
            // Stored after failures as well, so an unreachable server is not asked again before
            // the next interval, unless an update notice is pending.
            PresentHistoryManager::setLastCheckTime(updaterNowSeconds());
            if (replaced && strategy) {
                // Installed in the file's order; the next click or clear sorts it.
                system->setNewPresentations(std::make_shared<Presentations>(strategy, std::move(toasts)));
                if (driver) driver->endLoadRemoteFile(true);
                PresentHistoryManager::setLastToolbarPresentTime(updaterNowSeconds());
            } else if (driver) {
                driver->endLoadRemoteFile(false);
            }
            // Cleared last, so a check that the driver starts from its end-of-load call is still
            // dropped.
            system->setUpdateStatus(false);
        });
}

void PresentConfigUpdater::onlyDownloadConfigFileWithBlock(std::function<void(bool)> block) {
    // Replaces the stored file without publishing its content: the running presentations stay as
    // they are, and the block learns only whether the file was replaced.
    downloadConfigFileWithTokenWithBlock(PresentationSystem::sharedInstance()->getAuthToken(),
                                         [block](bool replaced, auto, auto) {
                                             if (block) block(replaced);
                                         });
}

void PresentConfigUpdater::downloadConfigFileWithTokenWithBlock(const std::optional<std::string>& token,
                                                                Loaded loaded) {
    auto system = PresentationSystem::sharedInstance();
    const std::string folder = system->storagePath();
    if (downloading_ || folder.empty()) {
        // The block is answered on the spot, before this method returns, so callers must have
        // their own state ready.
        if (loaded) loaded(false, nullptr, {});
        return;
    }
    // Trailing slashes are removed so that joining the path does not double them.
    std::string base = system->getServer();
    while (!base.empty() && base.back() == '/') base.pop_back();
    platform::HttpRequest request;
    request.url = base + "/promotion/file?locale=" + platform::text::percentEncode(system->getLocale());
    // The token travels only to a server whose certificate was verified.
    if (isHttps(base))
        request.headers.set("Cookie", "auth_token=" + token.value_or(""));
    else
        pelham_log::write("configuration server is not https: no token sent");
    downloading_ = true;
    const std::string tmp = filePath();
    const std::string target = folder + "/" + system->configFileName();
    // A running download does not keep the updater alive. If it is gone by the end, the file is
    // still replaced and the block still called; just the flag is left alone.
    std::weak_ptr<PresentConfigUpdater> weak = weak_from_this();
    present_transfer::getToFile(
        std::move(request), tmp, kMaxConfigBytes, [weak, tmp, target, loaded](const platform::HttpResponse& response) {
            // Every outcome of the transfer ends here. The flag is cleared before the block runs,
            // so the block may start another download.
            auto done = [weak, loaded](bool replaced, std::shared_ptr<GlobalStrategy> strategy,
                                       std::vector<std::shared_ptr<PresentToast>> toasts) {
                if (auto self = weak.lock()) self->downloading_ = false;
                if (loaded) loaded(replaced, std::move(strategy), std::move(toasts));
            };
            pelham_log::write("statuscode = " + std::to_string(response.status));
            if (!response.succeeded()) {
                pelham_log::write("下载失败");
                if (!response.error.empty()) pelham_log::write("下载错误 " + response.error);
                platform::Files::remove(tmp);
                done(false, nullptr, {});
                return;
            }
            // Read the download before it replaces anything.
            PresentationXMLParser::create()->parserFileAtPathToDictionary(
                tmp, [tmp, target, done](std::shared_ptr<GlobalStrategy> strategy,
                                         std::optional<PresentationXMLParser::ToastList> toasts) {
                    if (!strategy || !toasts) {
                        pelham_log::write("downloaded configuration is not readable: stored file kept");
                        platform::Files::remove(tmp);
                        done(false, nullptr, {});
                        return;
                    }
                    // Reached only with a readable file, so a bad download leaves the stored one
                    // untouched. After a successful move no temporary file remains, which is why
                    // just the failing branches remove it.
                    if (!platform::Files::moveItem(tmp, target)) {
                        pelham_log::write("downloaded configuration could not replace the stored file");
                        platform::Files::remove(tmp);
                        done(false, nullptr, {});
                        return;
                    }
                    pelham_log::write("替换文件");
                    done(true, strategy, std::move(*toasts));
                });
        });
}
