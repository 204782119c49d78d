/*
 * Keeps the web pages of the local services up to date in a work space on the device, from the
 * built-in bundle or from a downloaded package. A check starts in run on the main thread, asks the
 * server on a background queue, returns to the main thread to download, and ends with deploy on
 * the serial worker_. Because deployments share that worker, two of them never change the work
 * space at once. A deployment waits for the main thread to deliver its notification, so the main
 * thread must not block on the worker. mutex_ guards the running flag, the address, the pending
 * ETag and length, and the city table.
 */
#include "app/localservices/UpdateService.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "app/foundation/AppConfiguration.h"
#include "app/foundation/BuildInfo.h"
#include "app/foundation/FileUtils.h"
#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/localservices/IndexJsonUtils.h"
#include "app/localservices/ZipDataDownloadJob.h"
#include "app/net/CalderFeatureExecutor.h"
#include "app/net/NetworkUtility.h"
#include "app/net/Reachability.h"
#include "app/net/download/NetworkDataDownloadWrapperManager.h"
#include "app/net/download/NetworkDataDownloader.h"
#include "app/net/download/NetworkDataDownloaderWrapper.h"
#include "app/web/WebPagesState.h"
#include "platform/base/Log.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Pump.h"
#include "platform/dispatch/Queue.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/dispatch/SequenceChecker.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/net/Url.h"

using platform::Files;
using platform::Value;

namespace {

// The answer of the city lookups whenever no single city can be determined.
const char kWholeCountry[] = "全国";
constexpr const UserDefaultsKeyText& kCurrentVersionKey = UserDefaultsCatalogue::kZipCurrentVersion;
constexpr const UserDefaultsKeyText& kEtagKey = UserDefaultsCatalogue::kZipDownloadEtag;
constexpr const UserDefaultsKeyLong& kLastDownloadKey = UserDefaultsCatalogue::kLastZipDownloadTime;
// The package address; the address itself is also the key of its "downloaded" flag.
const char kPackagePath[] = "/static/yellowpage/zh-cn/update?ver=";
const char kZipIdentity[] = "zip";

// The download and its unpacked files share this cache folder, so removing it clears both.
std::string tempFolder() { return Files::join(Files::cachesDirectory(), "webpages_temp"); }
std::string builtInFolder() { return Files::join(Files::resourcesDirectory(), "webpages"); }
// A deployment assembles the new work space here, away from the one in use.
std::string stagingFolder() { return Files::join(Files::documentsDirectory(), "webpages_staging"); }
std::string replacedFolder() { return Files::join(Files::documentsDirectory(), "webpages_replaced"); }

int64_t nowSeconds() { return static_cast<int64_t>(platform::Clock::now()); }

// Returns after the observers have run on the main thread, so a deployment does not go on before
// they are done.
void postOnMainAndWait(const char* name) {
    platform::runOnMainAndWait([name] { platform::NotificationCenter::defaultCenter().post(name); });
}

// The index file moved with a deployment: its conditional download starts again.
void forgetIndexValidatorIfReplaced(const std::string& sourceFolder) {
    // A source without an index file leaves the stored one in place, and its validator then still
    // describes it.
    if (Files::exists(Files::join(sourceFolder, IndexJsonUtils::kIndexFileName))) IndexJsonUtils::forgetLastModified();
}

}  // namespace

UpdateService& UpdateService::instance() {
    static UpdateService* service = new UpdateService();
    return *service;
}

UpdateService::UpdateService() : worker_(platform::Queue::serial("localservices.deploy")) {
    // Observers are registered before start. They pass no sender and so hear every download group,
    // which is why zipDownloaderStatusChanged filters by object. The service is not destroyed, so
    // the captured this stays valid.
    auto& center = platform::NotificationCenter::defaultCenter();
    for (const char* name : {N_DOWNLOAD_DATA_SUCCESS, N_DOWNLOAD_DATA_FAIL, N_DOWNLOAD_DATA_PROGRESS})
        center.addObserver(this, name, nullptr,
                           [this](const platform::Notification& n) { zipDownloaderStatusChanged(n); });
    start();
}

// Flags are matched by the part of the address before the version number, so those of all versions
// are cleared together.
void UpdateService::start() {
    // A process that ended between a download and the end of its deployment left the
    // address flag behind, which would block that address for good.
    UserDefaultsCatalogue::removeKeysContaining(kPackagePath);
    // No version file means the work space was not filled yet; the deployment is queued and the
    // constructor does not wait for it.
    if (!Files::exists(Files::join(getWebSearchPath(), "version.txt"))) worker_->async([this] { deployBuiltIn(); });
}

void UpdateService::restartForTesting() {
    // Comes first, so that a deployment still in the queue cannot write into the state cleared
    // below.
    waitForDeployments();
    {
        platform::MutexLock lock(mutex_);
        running_ = false;
        updateUrl_.clear();
        pendingEtag_.reset();
        pendingLength_ = 0;
        cityData_.clear();
    }
    zipWrapper_ = nullptr;
    start();
}

std::string UpdateService::getWebSearchPath() { return WebPagesState::webWorkSpacePath(); }

std::string UpdateService::localTempFile() { return Files::join(tempFolder(), "webpages_temp.zip"); }

std::string UpdateService::packageUrlForVersion(int version) {
    // The installed version is part of the address, so each version has its own "downloaded" flag:
    // version 12 gives an address ending in 12.
    return AppConfiguration::localServicesPackageBase() + kPackagePath + std::to_string(version);
}

std::optional<std::string> UpdateService::getZipVersion() const {
    return readFromFile(Files::join(getWebSearchPath(), "version.txt"));
}

void UpdateService::waitForDeployments() {
    if (!platform::isMainThread()) {
        // The worker is serial, so this empty job ends after the deployments queued before it.
        // Called from the worker itself, it would wait for its own end.
        worker_->sync([] {});
        return;
    }
    // A deployment waits for the main thread to deliver its notification.
    auto done = std::make_shared<std::atomic<bool>>(false);
    worker_->async([done] { *done = true; });
    // Keeps serving the main thread while it waits; a plain block would hold up the notification
    // that the deployment is waiting for.
    platform::pumpUntil([&] { return done->load(); });
}

// --- The built-in folder ---

void UpdateService::initZipFromLocal() {
    if (platform::isMainThread()) {
        // A deployment posts to the main thread and waits for it: never wait here.
        worker_->async([this] { deployBuiltIn(); });
        return;
    }
    // Off the main thread the caller waits, and can read the deployed files straight after the
    // return.
    worker_->sync([this] { deployBuiltIn(); });
}

// Runs on worker_. It merges the bundle into the work space and then reads the version and the
// city table back from there, so the stored state describes what is on the disk and not what was
// meant to arrive.
void UpdateService::deployBuiltIn() {
    std::string error;
    const bool merged =
        FileUtils::mergeContentsOfPathIntoPathKeepSrcError(builtInFolder(), getWebSearchPath(), true, &error);
    if (!merged)
        platform::logf(platform::LogLevel::Warning, "[localservices] built-in bundle not deployed: %s\n",
                       error.c_str());
    const auto version = getZipVersion();
    UserDefaultsCatalogue::write(kCurrentVersionKey, version);
    // A missing or unreadable city file gives an empty table, which getSelectedCity takes as a cue
    // to try the file again.
    setCityData(getCityData().value_or(Value::Dictionary{}));
    forgetIndexValidatorIfReplaced(builtInFolder());
    // Tried again at the next start while it has not worked.
    if (merged) UserDefaultsCatalogue::write(UserDefaultsCatalogue::kZipInitUnzip, true);
}

// After an app update, deploys the bundle again if it is newer than the installed pages. The job
// already runs on worker_, so it calls deployBuiltIn directly; initZipFromLocal would wait for
// this very queue.
void UpdateService::checkDeployForLocalZip() {
    worker_->async([this] {
        if (auto native = UserDefaultsCatalogue::read(UserDefaultsCatalogue::kZipNativeVersion);
            native && versionOf(native) == BuildInfo::kBuildNumberValue)
            return;
        // Recorded before the comparison, so the versions are compared once per app build whatever
        // the outcome.
        UserDefaultsCatalogue::write(UserDefaultsCatalogue::kZipNativeVersion, BuildInfo::kBuildNumber);
        const auto builtIn = readFromFile(Files::join(builtInFolder(), "version.txt"));
        // With version 40 installed, a bundle of 52 is deployed, while one of 40 or 38 leaves the
        // newer or equal downloaded pages alone. An absent version counts as 0.
        if (versionOf(UserDefaultsCatalogue::read(UserDefaultsCatalogue::kZipCurrentVersion)) < versionOf(builtIn))
            deployBuiltIn();
    });
}

// --- Package check and download ---

bool UpdateService::running() const {
    platform::MutexLock lock(mutex_);
    return running_;
}

void UpdateService::setRunning(bool value) {
    platform::MutexLock lock(mutex_);
    running_ = value;
}

std::string UpdateService::updateUrl() const {
    platform::MutexLock lock(mutex_);
    return updateUrl_;
}

// Starts one package check. Testing and setting running_ under the same lock keeps a second call
// from starting another; from then on, each path that ends the check has to clear the flag, or
// later checks would return at once.
void UpdateService::run() {
    platform::checkOnMainThread("UpdateService::run");
    {
        platform::MutexLock lock(mutex_);
        if (running_) return;
        int version = versionOf(UserDefaultsCatalogue::read(UserDefaultsCatalogue::kZipCurrentVersion));
        // No usable version is recorded: the bundle is deployed again, and the server is asked as
        // for version 0, which also turns a negative number into 0.
        if (version < 1) {
            worker_->async([this] { deployBuiltIn(); });
            version = 0;
        }
        updateUrl_ = packageUrlForVersion(version);
        running_ = true;
    }
    // Stands outside the locked block because shouldStartDownload reads the address through
    // updateUrl, which takes mutex_ itself.
    if (shouldStartDownload()) {
        platform::Queue::global()->async([this] { startDownload(); });
    } else {
        setRunning(false);
    }
}

// Three conditions hold a check back: no network, too little time since the last finished attempt,
// or a package of this address still waiting for its deployment.
bool UpdateService::shouldStartDownload() const {
    const int network = Reachability::network();
    if (network == 0) return false;
    const int64_t last = UserDefaultsCatalogue::read(kLastDownloadKey);
    const int64_t next = last + (network == 5 ? kWifiInterval : kMobileInterval);
    // A last time of 0 means no attempt is recorded, so no pacing applies. With a last time of
    // 1000 and an interval of 600, a check at 1599 is held back and one at 1600 goes ahead.
    if (last > 0 && nowSeconds() < next) return false;
    return !UserDefaultsCatalogue::read(UserDefaultsCatalogue::kPackageDownloadPending, updateUrl());
}

// Runs on a background queue, since checkEtag blocks on the network. The address is read once and
// passed on, so the check and the download use the same one.
void UpdateService::startDownload() {
    const std::string url = updateUrl();
    if (!checkEtag(url)) {
        setRunning(false);
        return;
    }
    // The downloader and its registries live on the main thread.
    platform::runOnMain([this, url] { beginPackageDownload(url); });
}

bool UpdateService::checkEtag(const std::string& url) {
    const std::string base = AppConfiguration::localServicesPackageBase();
    // Tested before the token is attached, so the cookie is not added for an address outside the
    // package server. The added slash makes the server name match in full: a longer host name that
    // merely begins with the same letters fails.
    if (!base.starts_with("https://") || !url.starts_with(base + "/")) {
        platform::logf(platform::LogLevel::Warning,
                       "[localservices] package check refused: not the https package server\n");
        return false;
    }
    platform::HttpRequest request;
    request.url = url;
    if (auto token = CalderFeatureExecutor::getToken()) request.headers.set("Cookie", *token);
    // With this header the server can answer 304 when its package is the one already deployed.
    if (auto etag = UserDefaultsCatalogue::read(UserDefaultsCatalogue::kZipDownloadEtag))
        request.headers.set("If-None-Match", *etag);
    platform::HttpResponse response;
    (void)NetworkUtility::sendSafeSynchronousRequest(request, &response, nullptr);  // the status decides
    // Just a 200 leads to a download. A 304, an error status or a failed request ends the check
    // here, with the pending values and the temporary files untouched.
    if (response.status != 200) return false;
    {
        // Stored once the package is deployed: stored now, a failed download would get
        // 304 for good.
        platform::MutexLock lock(mutex_);
        pendingEtag_ = response.headers.has("Etag") ? std::optional(response.headers.get("Etag")) : std::nullopt;
        // versionOf serves as a general number reader here: a missing length becomes 0, and one
        // beyond the int range is clamped.
        pendingLength_ = versionOf(response.headers.get("Content-Length"));
    }
    // Clears what an earlier download left, so that old unpacked files cannot be taken for part of
    // the new package.
    Files::remove(localTempFile());
    Files::remove(tempFolder());
    return true;
}

void UpdateService::beginPackageDownload(const std::string& url) {
    platform::checkOnMainThread("UpdateService::beginPackageDownload");
    if (auto parsed = platform::Url::parse(url)) {
        auto hosts = NetworkDataDownloader::downloadHosts();
        // The package host is added to the allowed download hosts once; later downloads find it in
        // the list.
        if (std::find(hosts.begin(), hosts.end(), parsed->host()) == hosts.end()) {
            hosts.push_back(parsed->host());
            NetworkDataDownloader::setDownloadHosts(hosts);
        }
    }
    auto job = ZipDataDownloadJob::initWithUrlAndPathAndIdentifier(url, localTempFile(), kZipIdentity);
    auto wrapper = NetworkDataDownloadWrapperManager::downloaderForJob(job);
    if (!wrapper) {
        setRunning(false);
        return;
    }
    // Set before download() so that a notification sent while it is still starting is recognised
    // as ours. The pointer serves as an identity to compare and is not dereferenced.
    zipWrapper_ = wrapper.get();
    if (!wrapper->download()) {
        // A download that did not start may send no final notification, so the identity and the
        // running flag are released here.
        zipWrapper_ = nullptr;
        setRunning(false);
    }
}

void UpdateService::zipDownloaderStatusChanged(const platform::Notification& notification) {
    // Only the group this updater started: other downloads change nothing here.
    const void* ours = zipWrapper_.load();
    if (!ours || notification.object != ours) return;
    if (notification.name == N_DOWNLOAD_DATA_PROGRESS) return;
    // Success and failure both end the group, and the exchange lets one of them through: whoever
    // swaps the pointer to null handles the end, and a repeated notification finds nothing to do.
    if (!zipWrapper_.compare_exchange_strong(ours, nullptr)) return;
    // Written for failure as well as success, so a failed download also waits out the interval
    // before the next attempt.
    UserDefaultsCatalogue::write(UserDefaultsCatalogue::kLastZipDownloadTime, nowSeconds());
    if (notification.name == N_DOWNLOAD_DATA_SUCCESS) {
        const std::string url = updateUrl();
        // Set before the deployment is queued. The running flag is released below while the worker
        // may still be busy, and this flag then keeps the same address from being downloaded
        // again.
        UserDefaultsCatalogue::write(UserDefaultsCatalogue::kPackageDownloadPending, url, true);
        worker_->async([this, url] { deploy(url); });
    } else {
        platform::MutexLock lock(mutex_);
        // The ETag belonged to a package that did not arrive; the stored one stays, so the server
        // will offer the package again.
        pendingEtag_.reset();
    }
    setRunning(false);
}

// --- Deployment of a downloaded package (worker) ---

void UpdateService::deploy(const std::string& url) {
    // Expects the package already unpacked as a webpages folder inside the temporary folder.
    const std::string package = Files::join(tempFolder(), "webpages");
    const std::string workSpace = getWebSearchPath();
    const std::string staging = stagingFolder();
    const std::string replaced = replacedFolder();
    // Leftovers of an interrupted deployment would otherwise be merged into the new copy, or stand
    // in the way of the move below.
    Files::remove(staging);
    Files::remove(replaced);
    std::string error = "no webpages folder in the package";
    bool ok = Files::isDirectory(package);
    // The package goes into a copy of the work space; the copy replaces the work space
    // only when the whole merge worked.
    if (ok && Files::isDirectory(workSpace))
        ok = FileUtils::mergeContentsOfPathIntoPathKeepSrcError(workSpace, staging, true, &error);
    // The package goes in second, on top of the copied work space, so pages that the package does
    // not contain are carried over.
    if (ok) ok = FileUtils::mergeContentsOfPathIntoPathKeepSrcError(package, staging, true, &error);
    // Has to be found out now, because the package folder is removed before the answer is used.
    const bool replacesIndex = ok && Files::exists(Files::join(package, IndexJsonUtils::kIndexFileName));
    if (ok) {
        const bool hadWorkSpace = Files::exists(workSpace);
        // The old work space is moved aside first, to free its path for the staged copy. On a
        // first deployment there is nothing to move, and the staged copy goes straight in.
        ok = (!hadWorkSpace || Files::moveItem(workSpace, replaced)) && Files::moveItem(staging, workSpace);
        if (!ok) {
            error = "cannot replace the work space";
            // True when the first move worked and the second did not; if the first one failed, the
            // old folder is still in its place.
            if (hadWorkSpace && !Files::exists(workSpace))
                (void)Files::moveItem(replaced, workSpace);  // best effort: putting the old folder back
        }
    }
    Files::remove(staging);
    Files::remove(replaced);
    Files::remove(tempFolder());
    if (!ok) {
        platform::logf(platform::LogLevel::Warning, "[localservices] package not deployed: %s\n", error.c_str());
        {
            platform::MutexLock lock(mutex_);
            // Without this, a later deployment could store an ETag whose package was never
            // installed.
            pendingEtag_.reset();
        }
        // The address may be checked again after the pacing interval.
        UserDefaultsCatalogue::remove(UserDefaultsCatalogue::kPackageDownloadPending, url);
        return;
    }
    const auto version = getZipVersion();
    // The next check builds its address from this version, so it is taken from the new work space
    // and not from the requested address.
    UserDefaultsCatalogue::write(kCurrentVersionKey, version);
    setCityData(getCityData().value_or(Value::Dictionary{}));
    IndexJsonUtils::clearClickHiddenInfo();
    if (replacesIndex) IndexJsonUtils::forgetLastModified();
    // Moved out under the lock and written to the defaults after it, so the lock is not held
    // during storage.
    std::optional<std::string> etag;
    int32_t length = 0;
    {
        platform::MutexLock lock(mutex_);
        etag = std::move(pendingEtag_);
        pendingEtag_.reset();
        length = pendingLength_;
    }
    UserDefaultsCatalogue::write(kEtagKey, etag);
    UserDefaultsCatalogue::write(UserDefaultsCatalogue::kZipDownloadLength, length);
    // Sent after the version, city table and ETag are stored, so observers read the new state.
    postOnMainAndWait(N_ZIP_DEPLOY_SUCCESS);
    // Removed last: until the observers are done, the same address cannot be fetched again.
    UserDefaultsCatalogue::remove(UserDefaultsCatalogue::kPackageDownloadPending, url);
}

// --- City names ---

std::optional<std::string> UpdateService::readFromFile(const std::string& path) {
    return platform::Files::readTextFile(path);
}

// --- Package manifests ---

// The number the leading decimal digits give (spaces skipped, a sign allowed); 0 for
// none.
int UpdateService::versionOf(const std::optional<std::string>& text) {
    if (!text) return 0;
    const char* p = text->c_str();
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') ++p;
    // Reading stops at the first character that is not a digit: "52" followed by a line break
    // gives 52, "3.1" gives 3, and "abc" gives 0.
    const long long v = std::strtoll(p, nullptr, 10);
    // Clamped before the cast, so 9999999999 becomes 2147483647 and does not wrap to an unrelated
    // number.
    return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

std::optional<Value::Dictionary> UpdateService::cityTableOf(const std::string& text) {
    auto parsed = platform::Json::parse(text);
    if (!parsed || !parsed->isDictionary()) return std::nullopt;
    return parsed->dictionaryValue();
}

// Accepts either a key of the table or one of its values. With "beijing" mapped to "北京", both
// "Beijing" and "北京" give "北京", and a name found on neither side gives the whole country.
std::string UpdateService::selectedCityIn(const Value::Dictionary& table, const std::string& name) {
    if (name.empty()) return kWholeCountry;
    std::string lowered = name;
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    auto it = table.find(lowered);
    if (it != table.end()) {
        // A key that is present decides the answer: if its value is empty or not a string, the
        // values are not searched.
        return it->second.isString() && !it->second.stringValue().empty() ? it->second.stringValue() : kWholeCountry;
    }
    for (const auto& [key, value] : table) {
        // Compares the name as it was given, not the lowered copy, because the values are display
        // names.
        if (value.isString() && value.stringValue() == name) return name;
    }
    return kWholeCountry;
}

std::optional<Value::Dictionary> UpdateService::getCityData() const {
    auto text = readFromFile(getWebSearchPath() + "/" + "city_en_zh");
    if (!text) return std::nullopt;
    return cityTableOf(*text);
}

Value::Dictionary UpdateService::cityData() const {
    platform::MutexLock lock(mutex_);
    return cityData_;
}

void UpdateService::setCityData(Value::Dictionary data) {
    platform::MutexLock lock(mutex_);
    cityData_ = std::move(data);
}

std::string UpdateService::getSelectedCity(const std::optional<std::string>& name) {
    if (!name || name->empty()) return kWholeCountry;
    Value::Dictionary table = cityData();
    // The table is read from the work space on first need and then kept. An empty result is not
    // stored, so the next call tries the file again, for instance after a deployment has brought
    // it.
    if (table.empty()) {
        table = getCityData().value_or(Value::Dictionary{});
        if (!table.empty()) setCityData(table);
    }
    return selectedCityIn(table, *name);
}
