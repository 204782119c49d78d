#pragma once
// The shared local-services data updater. Three jobs:
//
// The web bundle: the work space ("webpages" in the documents folder) is filled from the
// application package's "webpages" and later from packages of the package service. A
// check asks the service for the package of the deployed version; a 200 starts the
// package download, whose archive the downloader unpacks (refusing names that leave the
// folder) into a fresh temporary folder; the package is then merged into a staging copy
// of the work space that replaces it only when the whole merge succeeded. Every
// deployment runs on one serial worker, never on the main thread; `run` and the start of
// the download stay on the main thread, where the downloader lives. There is no package
// signature: a package is trusted as far as the https package host is.
//
// The index and coupon requests of the home page (blocking, on the caller's background
// thread): the network index with its banner and activity pictures, and the coupon pages.
// Both go only to the configured https life-service server.
//
// The city names: names from the geocoder, in Latin or Chinese letters, turned into the
// Chinese names the local-services pages use, from the table of the work space.
//
// Results reach the home page as notifications posted on the main thread while the
// worker waits.
#include <atomic>
#include <memory>
#include <optional>
#include <string>

#include "platform/base/Mutex.h"
#include "platform/foundation/Value.h"

namespace platform {
class Queue;
struct Notification;
}  // namespace platform
class IndexData;

class UpdateService {
public:
    static constexpr const char* N_ZIP_DEPLOY_SUCCESS = "N_ZIP_DEPLOY_SUCCESS";
    static constexpr const char* N_INDEX_REQUEST_SUCCESS = "N_INDEX_REQUEST_SUCCESS";
    static constexpr const char* N_COUPON_REQUEST_SUCCESS = "N_COUPON_REQUEST_SUCCESS";
    static constexpr const char* N_COUPON_REQUEST_FAILED = "N_COUPON_REQUEST_FAILED";
    // Seconds between package checks after a finished download.
    static constexpr int64_t kWifiInterval = 7200;
    static constexpr int64_t kMobileInterval = 172800;
    // Index requests made by one call at most (the first and two repeats).
    static constexpr int kIndexAttempts = 3;
    // The activity pictures package: at most this many bytes, packed and unpacked.
    static constexpr size_t kActivityPackageCap = 8u << 20;

    static UpdateService& instance();

    // --- Web bundle ---
    // The web-page work space: "webpages" in the documents folder.
    static std::string getWebSearchPath();
    // Deploys the application package's folder into the work space, on the worker; waits.
    void initZipFromLocal();
    // Once per application build, on the worker: redeploys the built-in folder when its
    // version is newer than the deployed one. Returns at once.
    void checkDeployForLocalZip();
    // Main thread: asks the package service for a new package and starts its download
    // when one is due. Returns at once.
    void run();
    // The text of the work space's "version.txt", or nothing.
    std::optional<std::string> getZipVersion() const;
    // Whether a check is due (network type, pacing, the address flag).
    bool shouldStartDownload() const;
    std::string updateUrl() const;
    bool running() const;
    // The downloaded package: caches/webpages_temp/webpages_temp.zip.
    static std::string localTempFile();
    // The package address of a version.
    static std::string packageUrlForVersion(int version);
    // Waits until every deployment handed to the worker so far has ended (on the main
    // thread it runs the main loop meanwhile, for the notifications; tests).
    void waitForDeployments();

    // --- Index and coupon requests (blocking; on the main thread they move to a
    // background queue and return at once) ---
    void requestForIndexData(const std::string& url);
    void requestForCouponData(const std::string& url, const std::string& queryId);
    // The pictures of the index (banners, the activity package) are in the caches.
    bool activityImagesIsValid(const IndexData& index) const;
    [[nodiscard]] bool downloadImagesToFilesFromBanner(const IndexData& index) const;
    [[nodiscard]] bool downloadImagesToFilesFromActivity(const std::string& url) const;
    // The activity pictures: the package as downloaded, and the folder the recommendation
    // cells read "activity/<n>.png" from.
    static std::string activityPackagePath();
    static std::string activityFolderPath();

    // --- Package manifests: what the updater reads from a package and its check ---
    // The number a version text (a package's "version.txt", a stored version, a
    // Content-Length) leads with, spaces skipped and clamped to int; 0 for none.
    static int versionOf(const std::optional<std::string>& text);
    // A package's city table ("city_en_zh"): a JSON object, or nothing.
    static std::optional<platform::Value::Dictionary> cityTableOf(const std::string& text);
    // The Chinese name a table gives a geocoder's name, or "全国".
    static std::string selectedCityIn(const platform::Value::Dictionary& table, const std::string& name);

    // --- City names ---
    [[nodiscard]] static std::optional<std::string> readFromFile(const std::string& path);
    // The Chinese name for the pages, or "全国".
    std::string getSelectedCity(const std::optional<std::string>& name);
    // The table in the work space, or nothing when missing or not a JSON object.
    std::optional<platform::Value::Dictionary> getCityData() const;
    platform::Value::Dictionary cityData() const;
    void setCityData(platform::Value::Dictionary data);

    // Tests: waits for the worker, forgets the running check and the city table, and
    // makes the updater again as a new process does (stale address flags removed, the
    // built-in folder deployed when the work space has no version).
    void restartForTesting();

private:
    UpdateService();
    void start();
    void deployBuiltIn();
    void startDownload();
    bool checkEtag(const std::string& url);
    void beginPackageDownload(const std::string& url);
    void zipDownloaderStatusChanged(const platform::Notification& notification);
    void deploy(const std::string& url);
    void setRunning(bool value);

    std::shared_ptr<platform::Queue> worker_;
    mutable platform::Mutex mutex_;
    bool running_ GUARDED_BY(mutex_) = false;
    std::string updateUrl_ GUARDED_BY(mutex_);
    // The validators of the last 200 check, stored once its package is deployed.
    std::optional<std::string> pendingEtag_ GUARDED_BY(mutex_);
    int32_t pendingLength_ GUARDED_BY(mutex_) = 0;
    platform::Value::Dictionary cityData_ GUARDED_BY(mutex_);
    // The downloader group of the package download under way (set on the main thread;
    // read by every downloader notification, whichever thread posts it).
    std::atomic<const void*> zipWrapper_{nullptr};
};
