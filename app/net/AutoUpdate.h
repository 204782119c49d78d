#pragma once
// The application-update check: at most once a day, asks the update server's version
// file whether a newer build exists and, when one does, shows its notice with an
// "Upgrade" button that opens the download address. The launch keeps one for the life
// of the process and calls autoUpdate on each foreground entry with 3G or better.
//
// The download address is offered only when it is https on one of the configured
// download hosts. The first check of an installation counts as due.
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Mutex.h"
#include "app/foundation/UserDefaultsCatalogue.h"
#include "platform/foundation/Value.h"
#include "platform/ui/AlertView.h"

class AutoUpdate : public platform::AlertViewDelegate, public std::enable_shared_from_this<AutoUpdate> {
public:
    static constexpr const UserDefaultsKeyDate& kGateKey = UserDefaultsCatalogue::kLastCheckUpdateDate;
    static constexpr double kInterval = 86400;

    AutoUpdate();

    // Asks the daily gate; when it opens, manualUpdate.
    void autoUpdate();
    // Starts a detached thread that runs threadFunQueryNewVersion.
    void manualUpdate();
    void threadFunQueryNewVersion();
    // Fetches and judges the version file; a newer version goes to checkUpdateApp on the
    // main thread, this thread waiting for it.
    void postCheckUpdate(const std::string& address);
    // Main thread: shows the notice when the address may be offered.
    void checkUpdateApp(const platform::Value::Dictionary& version);
    void alertViewClickedButtonAtIndex(platform::AlertView& alert, int index) override;

    std::string targetUrl() const;
    void setTargetUrl(const std::string& url);
    std::string oldVersion() const;
    void setOldVersion(const std::string& version);

    // "http://host:port/version/<channel>/<oldVersion>.ver".
    std::string versionFileAddress() const;

    // Deployment settings: the update server, the product channel, and the hosts whose
    // https addresses may be offered.
    static void setServer(const std::string& host, int port);
    static void setChannel(const std::string& channel);
    static void setDownloadHosts(std::vector<std::string> hosts);
    static bool isOfferableAddress(const std::string& url);
    static void resetSettings();

private:
    mutable platform::Mutex mutex_;
    std::string targetUrl_ GUARDED_BY(mutex_);
    std::string oldVersion_ GUARDED_BY(mutex_);
};
