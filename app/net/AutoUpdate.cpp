/*
 * Looks for a newer build and offers its download. The daily gate or a direct call starts a
 * detached thread, which fetches and parses the version file and then hands a newer version to the
 * main thread for the alert. The Upgrade button opens the address saved just before the alert was
 * shown. Server, channel and download hosts are process-wide settings under one mutex, while each
 * object guards its own address and version with another.
 */
#include "app/net/AutoUpdate.h"

#include <cstdlib>

#include "app/foundation/BuildInfo.h"
#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/net/NetworkUtility.h"
#include "app/net/VersionInfoModel.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Queue.h"
#include "platform/dispatch/Thread.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Localization.h"
#include "platform/net/HttpMessage.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"

using platform::Value;

namespace {

struct Settings {
    std::string host = "127.0.0.1";
    int port = 80;
    std::string channel = "com.zuvi.dialer.ios.public";
    std::vector<std::string> downloadHosts = {"itunes.apple.com"};
};
platform::Mutex gSettingsMutex;
Settings gSettings GUARDED_BY(gSettingsMutex);

// Returns a copy, so callers can build addresses or walk the host list without holding the lock.
Settings settings() {
    platform::MutexLock lock(gSettingsMutex);
    return gSettings;
}

// The daily gate, with the first check of an installation counted as due.
bool gateOpens() {
    const auto last = UserDefaultsCatalogue::read(UserDefaultsCatalogue::kLastCheckUpdateDate);
    const double now = platform::Clock::now();
    // A stored date in the future counts as due, so a clock that was set back cannot block checks.
    // With a last check at 1000, the gate opens from 87400 on.
    const bool due = !last || *last > now || now - *last >= AutoUpdate::kInterval;
    // Written before the check runs, so a failed fetch also waits for the next day.
    if (due) UserDefaultsCatalogue::write(UserDefaultsCatalogue::kLastCheckUpdateDate, now);
    return due;
}

std::string lower(std::string s) {
    // The cast matters because tolower is undefined for negative char values.
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

AutoUpdate::AutoUpdate() : oldVersion_(BuildInfo::kBuildNumber) {}

void AutoUpdate::autoUpdate() {
    if (gateOpens()) manualUpdate();
}

void AutoUpdate::manualUpdate() {
    // The thread holds a strong reference, so the object outlives the request; it must already be
    // owned by a shared_ptr.
    auto self = shared_from_this();
    platform::Thread::detach([self] { self->threadFunQueryNewVersion(); }, "update-check");
}

void AutoUpdate::threadFunQueryNewVersion() { postCheckUpdate(versionFileAddress()); }

std::string AutoUpdate::versionFileAddress() const {
    const Settings s = settings();
    return "http://" + s.host + ":" + std::to_string(s.port) + "/version/" + s.channel + "/" + oldVersion() + ".ver";
}

void AutoUpdate::postCheckUpdate(const std::string& address) {
    platform::HttpRequest request;
    request.url = address;
    platform::HttpResponse response;
    auto body = NetworkUtility::sendSafeSynchronousRequest(request, &response, nullptr);
    // A body of three bytes or fewer is treated as no version file.
    if (!body || response.status == 404 || body->size() <= 3) return;
    auto parsed = platform::Json::parse(*body);
    if (!parsed || !parsed->isDictionary()) return;
    const Value::Dictionary version = parsed->dictionaryValue();
    const int32_t newest = VersionInfoModel::fromDictionary(version).version;
    // An equal build number ends the check too. Text that does not start with a number reads as 0,
    // so any positive version would then count as newer.
    if (std::atoi(oldVersion().c_str()) >= newest) return;
    auto self = shared_from_this();
    // Capturing by reference works only because this call blocks until the main thread has
    // finished.
    platform::runOnMainAndWait([&] { self->checkUpdateApp(version); });
}

void AutoUpdate::checkUpdateApp(const Value::Dictionary& version) {
    const VersionInfoModel info = VersionInfoModel::fromDictionary(version);
    if (info.url.empty() || !isOfferableAddress(info.url)) return;
    // The translation table supplies the name of the member to read, so a language can select its
    // own notice; a missing, non-string or empty one falls back to the built-in text.
    const std::string member = platform::Localization::localizedString("description_en_us");
    std::string notice;
    if (auto it = version.find(member); it != version.end() && it->second.isString()) notice = it->second.stringValue();
    setTargetUrl(info.url);
    // Stamped again here so that a notice from a manual check also postpones the next automatic
    // one.
    UserDefaultsCatalogue::write(UserDefaultsCatalogue::kLastCheckUpdateDate, platform::Clock::now());
    if (notice.empty()) notice = platform::Localization::localizedString("Zuvi has new version.\n\nUpdate now?");
    // The alert gets only a weak reference, so someone else must keep this object alive for the
    // button to work.
    auto alert = std::make_shared<platform::AlertView>(notice, "", weak_from_this(), platform::L("Cancel"),
                                                       std::vector<std::string>{platform::L("Upgrade")});
    // Multi-line notices read as a list.
    for (const auto& view : alert->subviews())
        if (auto label = std::dynamic_pointer_cast<platform::Label>(view))
            label->setTextAlignment(platform::TextAlignment::Left);
    alert->show();
}

void AutoUpdate::alertViewClickedButtonAtIndex(platform::AlertView&, int index) {
    // Index 0 is Cancel and 1 is Upgrade.
    if (index != 1) return;
    const std::string url = targetUrl();
    // Checked again because the address and the allowed hosts can both change while the alert is
    // up.
    if (isOfferableAddress(url)) platform::Application::sharedApplication().openURL(url);
}

std::string AutoUpdate::targetUrl() const {
    platform::MutexLock lock(mutex_);
    return targetUrl_;
}
void AutoUpdate::setTargetUrl(const std::string& url) {
    platform::MutexLock lock(mutex_);
    targetUrl_ = url;
}
std::string AutoUpdate::oldVersion() const {
    platform::MutexLock lock(mutex_);
    return oldVersion_;
}
void AutoUpdate::setOldVersion(const std::string& version) {
    platform::MutexLock lock(mutex_);
    oldVersion_ = version;
}

void AutoUpdate::setServer(const std::string& host, int port) {
    platform::MutexLock lock(gSettingsMutex);
    gSettings.host = host;
    gSettings.port = port;
}
void AutoUpdate::setChannel(const std::string& channel) {
    platform::MutexLock lock(gSettingsMutex);
    gSettings.channel = channel;
}
void AutoUpdate::setDownloadHosts(std::vector<std::string> hosts) {
    platform::MutexLock lock(gSettingsMutex);
    gSettings.downloadHosts = std::move(hosts);
}
void AutoUpdate::resetSettings() {
    platform::MutexLock lock(gSettingsMutex);
    gSettings = Settings{};
}

// Takes the part between the scheme and the first slash, question mark or hash, drops a port and
// compares the whole host without regard to case. Example:443 is thus compared as example, and a
// subdomain of an allowed host does not match.
bool AutoUpdate::isOfferableAddress(const std::string& url) {
    const std::string prefix = "https://";
    if (lower(url.substr(0, prefix.size())) != prefix) return false;
    const size_t start = prefix.size();
    const size_t end = url.find_first_of("/?#", start);
    std::string authority = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (authority.find('@') != std::string::npos) return false;  // no user part that hides the host
    const size_t colon = authority.find(':');
    const std::string host = lower(authority.substr(0, colon));
    for (const auto& allowed : settings().downloadHosts)
        if (host == lower(allowed)) return true;
    return false;
}
