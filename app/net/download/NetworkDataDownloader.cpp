/*
 * Drives one file transfer as a state machine on the main thread. The usual path is download, an
 * optional prepare on another thread, startConnection, onResponse, onData for each chunk,
 * onFinish, then finishReceiving, which checks and moves the file on a background queue and
 * reports back. Success and failure both end by resetting the state and leaving the registry. The
 * partial file and its validator on disk carry progress between runs, and the generation number
 * makes results of an earlier run harmless.
 */
#include "app/net/download/NetworkDataDownloader.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <filesystem>

#include "app/foundation/FileUtils.h"
#include "app/foundation/analytics/ZVAnalyticManager.h"
#include "platform/base/Log.h"
#include "platform/dispatch/SequenceChecker.h"
#include "app/net/download/NetworkDataDownloadManager.h"
#include "platform/base/Mutex.h"
#include "platform/dispatch/Queue.h"
#include "platform/dispatch/Thread.h"
#include "platform/foundation/Files.h"
#include "platform/net/HttpTransfer.h"

namespace fs = std::filesystem;

namespace {

constexpr auto kTimeout = std::chrono::seconds(60);

// The host list is set and read through static functions with no thread check, so it has its own
// lock.
platform::Mutex gHostsMutex;
std::vector<std::string> gHosts GUARDED_BY(gHostsMutex);

bool endsWithZip(const std::string& path) {
    const std::string name = fs::path(path).filename().string();
    // Case counts and a name is needed before the suffix: "a.zip" passes, "a.ZIP" and a bare
    // ".zip" do not.
    return name.size() > 4 && name.compare(name.size() - 4, 4, ".zip") == 0;
}

// Lower-case hex SHA-256 of a file; nothing when it cannot be read.
std::optional<std::string> fileSha256(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return std::nullopt;
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    EVP_DigestInit_ex(ctx, EVP_sha256(), nullptr);
    std::vector<char> buffer(1 << 16);
    size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), f)) > 0) EVP_DigestUpdate(ctx, buffer.data(), n);
    // fread returns 0 both at the end and on an error; only ferror tells them apart, and a digest
    // of a half-read file must not be returned.
    const bool ok = !std::ferror(f);
    std::fclose(f);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(ctx, digest, &length);
    EVP_MD_CTX_free(ctx);
    if (!ok) return std::nullopt;
    std::string hex;
    // Two hex digits and the closing zero.
    char byte[3];
    for (unsigned int i = 0; i < length; ++i) {
        std::snprintf(byte, sizeof byte, "%02x", digest[i]);
        hex += byte;
    }
    return hex;
}

std::string lowerHex(std::string s) {
    // tolower is undefined for negative values, which a plain char may hold, hence the cast to
    // unsigned char first.
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Only a strong entity tag ties two answers to the same bytes: a weak one or a date
// may name different versions, and splicing them would make a file that never existed.
bool isStrongValidator(const std::string& validator) {
    // So "abc" in its quotes passes, while W/"abc", a date without quotes and an empty text do
    // not.
    return validator.size() >= 2 && validator.front() == '"' && validator.back() == '"';
}

bool isHttps(const std::string& url) { return url.size() > 8 && lowerHex(url.substr(0, 8)) == "https://"; }

}  // namespace

// The default for a job: the archive's content goes into the folder the archive lies in.
bool NetworkDownloaderJob::unpack(const std::string& archivePath) const {
    return FileUtils::unzipFileToFile(archivePath, fs::path(archivePath).parent_path().string());
}

NetworkDataDownloader::NetworkDataDownloader(std::shared_ptr<NetworkDownloaderJob> job) : job_(std::move(job)) {}

// Reached without a reset when the last owner lets go in mid-transfer, so the connection and the
// descriptor are released here too.
NetworkDataDownloader::~NetworkDataDownloader() {
    if (connection_) connection_->cancel();
    if (fd_ >= 0) ::close(fd_);
}

void NetworkDataDownloader::setDownloadHosts(std::vector<std::string> hosts) {
    platform::MutexLock lock(gHostsMutex);
    gHosts = std::move(hosts);
}

std::vector<std::string> NetworkDataDownloader::downloadHosts() {
    platform::MutexLock lock(gHostsMutex);
    return gHosts;
}

int64_t NetworkDataDownloader::contentRangeStart(const std::string& value) {
    // "bytes S-E/T" or "bytes S-E/*", with S <= E < T.
    if (value.rfind("bytes ", 0) != 0) return -1;
    size_t at = 6;
    // Reads digits from `at` and moves it past them; false when there is no digit or the number
    // would grow too large.
    auto number = [&](int64_t* out) {
        const size_t begin = at;
        int64_t v = 0;
        while (at < value.size() && value[at] >= '0' && value[at] <= '9') {
            // Checked before multiplying: with v at most (INT64_MAX - 9) / 10, v * 10 plus a digit
            // still fits.
            if (v > (INT64_MAX - 9) / 10) return false;
            v = v * 10 + (value[at++] - '0');
        }
        *out = v;
        return at > begin;
    };
    int64_t start = 0, end = 0, total = 0;
    if (!number(&start) || at >= value.size() || value[at++] != '-' || !number(&end) || end < start ||
        at >= value.size() || value[at++] != '/')
        return -1;
    if (at < value.size() && value[at] == '*') {
        ++at;
    } else if (!number(&total) || total <= end) {
        return -1;
    }
    return at == value.size() ? start : -1;
}

std::string NetworkDataDownloader::validatorPathFor(const std::string& tmpTargetPath) {
    return tmpTargetPath + ".validator";
}

// Each event is logged twice, once bare and once with the job's identity.
void NetworkDataDownloader::record(const char* event) const {
    auto analytics = ZVAnalyticManager::sharedManager();
    analytics->logEvent(event);
    analytics->logEventAttributes(event, {{"DOWNLOAD_ID", platform::Value(job_->identity)}});
}

void NetworkDataDownloader::tellStatus(int status) {
    // The delegate is held weakly, so a wrapper that is gone is skipped.
    if (auto d = delegate_.lock()) d->willChangeDownStatus(status);
}

// False means nothing was started: this downloader is not the registered one, or it is not idle.
// True means the job was taken on, even if it failed at once; the outcome comes through the
// delegate.
bool NetworkDataDownloader::download() {
    platform::checkOnMainThread("NetworkDataDownloader::download");
    if (NetworkDataDownloadManager::downloaderForIdentity(job_->identity).get() != this) return false;
    if (downloadStatus_ != kDownloadIdle) return false;
    if (!isHttps(job_->url)) {
        // Downloads start only from https addresses; redirects are held to the same rule.
        platform::logf(platform::LogLevel::Warning, "download: refused a first address that is not https\n");
        downloadFailed();
        return true;
    }
    if (job_->readyForDownload()) {
        downloadPrivate();
    } else {
        prepareAndDownload();
    }
    return true;
}

// The status stays idle while the job prepares. The generation is captured now and compared on
// return, so a reset in the meantime drops the result.
void NetworkDataDownloader::prepareAndDownload() {
    std::weak_ptr<NetworkDataDownloader> weak = weak_from_this();
    const uint64_t generation = generation_;
    platform::Thread::detach(
        [weak, generation, job = job_] {
            const bool prepared = job->prepare();
            platform::runOnMain([weak, generation, prepared] {
                auto self = weak.lock();
                // The idle check also drops a second prepare that returns after another one has
                // already started the transfer.
                if (!self || self->generation_ != generation || self->downloadStatus_ != kDownloadIdle) return;
                if (prepared) {
                    self->downloadPrivate();
                } else {
                    self->downloadFailed();
                }
            });
        },
        "download-prepare");
}

void NetworkDataDownloader::downloadPrivate() {
    // Failing takes this object out of the registry, which may hold the last other reference;
    // `self` keeps it alive until the function returns.
    auto self = shared_from_this();
    job_->tmpTargetPath = job_->targetPath + ".tmp";
    const std::string folder = fs::path(job_->tmpTargetPath).parent_path().string();
    // A target without a folder part gives an empty folder, and nothing needs creating then.
    if (!folder.empty() && !platform::Files::isDirectory(folder) && !platform::Files::createDirectories(folder)) {
        downloadFailed();
        return;
    }
    if (!platform::Files::exists(job_->tmpTargetPath)) {
        // A fresh start: no earlier validator applies.
        platform::Files::remove(validatorPathFor(job_->tmpTargetPath));
        const int fd = ::open(job_->tmpTargetPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd >= 0) ::close(fd);
    } else if (auto size = platform::Files::fileSize(job_->tmpTargetPath)) {
        // The size on disk is the resume offset: resetStatus zeroes the counter, so after a stop
        // or a new start only the file knows how far the transfer got.
        downloadedSize_ = static_cast<int64_t>(*size);
    }
    startConnection();
    downloadStatus_ = kDownloadConnecting;
    tellStatus(kDownloadConnecting);
    record("EV_DOWNLOAD_START");
}

// Used for the first try, a retry and a resume. It drops the old connection first, so at most one
// feeds this downloader.
void NetworkDataDownloader::startConnection() {
    closeConnect();
    platform::HttpRequest request;
    request.url = job_->url;
    // Resumed only under a strong validator, sent as If-Range: a changed file then comes
    // whole. Without one the partial file is fetched again from its first byte.
    const auto validator = platform::Files::readTextFile(validatorPathFor(job_->tmpTargetPath));
    if (downloadedSize_ > 0 && validator && isStrongValidator(*validator)) {
        char range[48];
        // An open-ended range: with 1000 bytes on disk the text is "bytes=1000-", since offsets
        // count from 0.
        std::snprintf(range, sizeof range, "bytes=%" PRId64 "-", downloadedSize_);
        request.headers.set("Range", range);
        request.headers.set("If-Range", *validator);
    }
    platform::HttpTransfer::Options options;
    options.idleTimeout = kTimeout;
    options.redirectHosts = downloadHosts();
    std::weak_ptr<NetworkDataDownloader> weak = weak_from_this();
    platform::HttpTransfer::Callbacks callbacks;
    // The callbacks hold the downloader weakly because it owns the connection; a strong hold could
    // keep both alive for good. An event after its death does nothing.
    callbacks.onResponse = [weak](const platform::HttpTransfer::Head& head) {
        const std::string validator = head.headers.get("ETag");
        const bool chunked = lowerHex(head.headers.get("Transfer-Encoding")).find("chunked") != std::string::npos;
        if (auto self = weak.lock())
            self->onResponse(head.status, head.headers.get("Content-Range"), validator, head.expectedContentLength,
                             chunked);
    };
    callbacks.onData = [weak](const std::string& chunk) {
        if (auto self = weak.lock()) self->onData(chunk);
    };
    callbacks.onFailure = [weak](const std::string&) {
        if (auto self = weak.lock()) self->onFailure();
    };
    callbacks.onFinish = [weak] {
        if (auto self = weak.lock()) self->onFinish();
    };
    connection_ = platform::HttpTransfer::start(request, std::move(callbacks), std::move(options));
}

// Decides whether the body continues the partial file or replaces it, and sets up the size limits
// onData and onFinish rely on. Only a 206 keeps the bytes already there; every other 2xx starts
// from 0.
void NetworkDataDownloader::onResponse(int status, const std::string& contentRange, const std::string& validator,
                                       int64_t length, bool chunked) {
    // A resumed transfer is still marked paused and a retried one retrying when its answer
    // arrives, so both are let through beside connecting.
    if (downloadStatus_ != kDownloadConnecting && downloadStatus_ != kDownloadPaused &&
        downloadStatus_ != kDownloadRetrying)
        return;
    auto self = shared_from_this();
    closeFileHandle();
    // Opened without O_TRUNC, because a 206 needs the bytes already in the file.
    fd_ = ::open(job_->tmpTargetPath.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (status == 416) {
        // The server refuses the range: the partial file cannot be resumed.
        discardPartialFile();
        downloadFailed();
        return;
    }
    if (status < 200 || status > 299 || fd_ < 0) {
        downloadFailed();
        return;
    }
    const std::string validatorPath = validatorPathFor(job_->tmpTargetPath);
    if (status == 206) {
        // The part must be of the very version the partial file holds.
        const auto stored = platform::Files::readTextFile(validatorPath);
        const bool same = stored && isStrongValidator(*stored) && *stored == validator;
        // A part starting anywhere but at the offset would leave a hole or overwrite good bytes.
        if (!same || contentRangeStart(contentRange) != downloadedSize_) {
            discardPartialFile();
            downloadFailed();
            return;
        }
    } else {
        // The whole file: start again from its first byte.
        downloadedSize_ = 0;
        // Cuts off the old content; otherwise a shorter new version would keep the tail of the
        // longer old one.
        if (::ftruncate(fd_, 0) != 0) {
            downloadFailed();
            return;
        }
    }
    if (!isStrongValidator(validator)) {
        // A leftover validator would describe other bytes than those now being written, and a
        // later resume would trust it.
        platform::Files::remove(validatorPath);
    } else {
        (void)platform::Files::writeFileAtomically(validatorPath,
                                                   validator);  // best effort: without it the download starts over
    }
    if (downloadedSize_ < 0) downloadedSize_ = 0;
    // The length covers this answer's body alone: 1000 bytes on disk and a 206 with length 500
    // give 1500. Without a length the total is -1, which the checks in onData and onFinish take as
    // unknown.
    expectedTotal_ = length >= 0 ? downloadedSize_ + length : -1;
    endIsChecked_ = length >= 0 || chunked;
    if (expectedTotal_ > job_->byteCap()) {
        platform::logf(platform::LogLevel::Warning, "download: %s is larger than its cap\n", job_->identity.c_str());
        discardPartialFile();
        downloadFailed();
        return;
    }
    // Used for the percentage only; 0 stands for unknown and keeps the progress at 0.
    totalFileSize_ = length > 0 ? static_cast<float>(downloadedSize_ + length) : 0;
    downloadStatus_ = kDownloadReceiving;
    tellStatus(kDownloadReceiving);
}

void NetworkDataDownloader::onData(const std::string& chunk) {
    if (downloadStatus_ != kDownloadReceiving) return;
    auto self = shared_from_this();
    // Checked before writing, so the file never grows past either limit. The cap is needed here as
    // well because an answer without a length passes the check in onResponse.
    if (downloadedSize_ + static_cast<int64_t>(chunk.size()) > job_->byteCap() ||
        (expectedTotal_ >= 0 && downloadedSize_ + static_cast<int64_t>(chunk.size()) > expectedTotal_)) {
        platform::logf(platform::LogLevel::Warning, "download: %s is larger than its cap or its length\n",
                       job_->identity.c_str());
        discardPartialFile();
        downloadFailed();
        return;
    }
    size_t written = 0;
    // pwrite may take only part of the buffer, so the loop goes on from what was written. The
    // position is given explicitly and does not depend on the descriptor's own offset.
    while (written < chunk.size()) {
        const ssize_t n = ::pwrite(fd_, chunk.data() + written, chunk.size() - written,
                                   static_cast<off_t>(downloadedSize_ + static_cast<int64_t>(written)));
        if (n <= 0) break;
        written += static_cast<size_t>(n);
    }
    if (written != chunk.size() || ::fdatasync(fd_) != 0) {
        // A hole or a short file must never be taken for the download.
        downloadFailed();
        return;
    }
    // Counted only after the data was written and synced, so the offset used by a retry covers
    // complete chunks only.
    downloadedSize_ += static_cast<int64_t>(chunk.size());
    downloadPercent_ = totalFileSize_ > 0 ? std::min(1.0f, static_cast<float>(downloadedSize_) / totalFileSize_) : 0.0f;
    // The factor scales this file's progress: 500 of 2000 bytes is 0.25, and with a factor of 0.5
    // the delegate hears 0.125.
    if (auto d = delegate_.lock()) d->willChangeDownPercent(downloadPercent_ * job_->factor);
}

void NetworkDataDownloader::onFailure() {
    auto self = shared_from_this();
    // Compares the count before this failure: 0, 1 and 2 lead to a retry, the fourth failure ends
    // the download. Received data does not set the count back; only resetStatus does.
    const int before = failedCount_++;
    if (before < 3) {
        retryDownload();
    } else {
        downloadFailed();
    }
}

void NetworkDataDownloader::retryDownload() {
    downloadStatus_ = kDownloadRetrying;
    tellStatus(kDownloadRetrying);
    // The new request goes on from downloadedSize_, which a retry leaves untouched.
    if (connection_) startConnection();
}

void NetworkDataDownloader::onFinish() {
    if (downloadStatus_ != kDownloadReceiving) return;
    // A body is complete only at a checked end: its length reached, its last chunk, or
    // (for a body that ends when the connection closes) the digest the job gives.
    const bool whole =
        expectedTotal_ >= 0 ? downloadedSize_ == expectedTotal_ : endIsChecked_ || job_->expectedSha256.has_value();
    if (!whole) {
        platform::logf(platform::LogLevel::Warning, "download: %s ended without a checked end\n",
                       job_->identity.c_str());
        closeFileHandle();
        // A cut body is treated like a broken connection, so it shares the same retry count.
        onFailure();
        return;
    }
    // All bytes are in; the descriptor is closed before another thread hashes and moves the file.
    closeFileHandle();
    finishReceiving();
}

// Runs the slow file work off the main thread. The status stays receiving meanwhile, and the paths
// are copied so that the queued work does not read this object's state.
void NetworkDataDownloader::finishReceiving() {
    struct Paths {
        std::string target, tmp, validator;
        std::optional<std::string> sha256;
    } paths{job_->targetPath, job_->tmpTargetPath, validatorPathFor(job_->tmpTargetPath), job_->expectedSha256};
    std::weak_ptr<NetworkDataDownloader> weak = weak_from_this();
    const uint64_t generation = generation_;
    platform::Queue::global(platform::Queue::Priority::High)->async([paths, weak, generation, job = job_] {
        auto removeAll = [&paths] {
            platform::Files::remove(paths.tmp);
            platform::Files::remove(paths.validator);
            platform::Files::remove(paths.target);
        };
        bool ok = true;
        if (paths.sha256) {
            auto digest = fileSha256(paths.tmp);
            if (!digest || *digest != lowerHex(*paths.sha256)) {
                platform::logf(platform::LogLevel::Warning, "download: %s does not have the expected digest\n",
                               paths.target.c_str());
                // Deleted so that the next attempt does not resume from bytes already known to be
                // wrong.
                platform::Files::remove(paths.tmp);
                platform::Files::remove(paths.validator);
                ok = false;
            }
        }
        // Moved only after the digest matched, so with a digest given the target never receives
        // unchecked content.
        if (ok && !platform::Files::moveItem(paths.tmp, paths.target)) {
            removeAll();
            ok = false;
        }
        if (ok && endsWithZip(paths.target)) {
            ok = job->unpack(paths.target);
            removeAll();  // the package goes in either case; what it held stays
        } else if (ok) {
            // The partial file has become the target by now, so its validator describes nothing.
            platform::Files::remove(paths.validator);
        }
        platform::runOnMain([weak, generation, ok] {
            auto self = weak.lock();
            // A stop, cancel or other reset since the work was queued raised the generation, and
            // then neither outcome is reported.
            if (!self || self->generation_ != generation || self->downloadStatus_ != kDownloadReceiving) return;
            if (ok) {
                self->downloadCompleted();
            } else {
                self->downloadFailed();
            }
        });
    });
}

// Unlike discardPartialFile, this removes the target as well; it serves a cancel, which leaves
// nothing behind.
void NetworkDataDownloader::removeTmpFiles() {
    platform::Files::remove(job_->tmpTargetPath);
    platform::Files::remove(validatorPathFor(job_->tmpTargetPath));
    platform::Files::remove(job_->targetPath);
}

// Called before downloadFailed wherever the bytes on disk must not be resumed. The validator goes
// too, since it is meaningless without its file.
void NetworkDataDownloader::discardPartialFile() {
    closeFileHandle();
    platform::Files::remove(job_->tmpTargetPath);
    platform::Files::remove(validatorPathFor(job_->tmpTargetPath));
}

// The order matters: the status is set before the delegate is called, so a delegate that asks sees
// completed; the job's successDown runs before that status is announced; the reset to idle comes
// after both.
void NetworkDataDownloader::downloadCompleted() {
    platform::checkOnMainThread("NetworkDataDownloader::downloadCompleted");
    auto self = shared_from_this();
    record("EV_DOWNLOAD_FINISHED");
    downloadedSize_ = static_cast<int64_t>(totalFileSize_);
    downloadPercent_ = 1;
    downloadStatus_ = kDownloadCompleted;
    if (auto d = delegate_.lock()) d->completePercent(job_->factor);
    job_->successDown();
    tellStatus(kDownloadCompleted);
    resetStatus();
    // Last, because the registry may drop its reference here. `self` keeps this object, and the
    // identity passed by reference, alive through the call.
    NetworkDataDownloadManager::removeDownloaderForIdentity(job_->identity);
}

// Does not touch the partial file: after a lost connection a later download of the same target can
// go on from it.
void NetworkDataDownloader::downloadFailed() {
    platform::checkOnMainThread("NetworkDataDownloader::downloadFailed");
    auto self = shared_from_this();
    record("EV_DOWNLOAD_FAILED");
    downloadedSize_ = 0;
    downloadPercent_ = 0;
    downloadStatus_ = kDownloadFailed;
    tellStatus(kDownloadFailed);
    resetStatus();
    NetworkDataDownloadManager::removeDownloaderForIdentity(job_->identity);
}

void NetworkDataDownloader::cancelDownload() {
    platform::checkOnMainThread("NetworkDataDownloader::cancelDownload");
    // Acts only while connecting or receiving; in any other state the call does nothing.
    if (downloadStatus_ != kDownloadConnecting && downloadStatus_ != kDownloadReceiving) return;
    auto self = shared_from_this();
    record("EV_DOWNLOAD_CANCEL");
    // Closes the connection and the descriptor before the files are removed. The delegate is not
    // told of a cancel.
    resetStatus();
    removeTmpFiles();
    NetworkDataDownloadManager::removeDownloaderForIdentity(job_->identity);
}

// Ends the transfer but keeps the partial file and the registry entry, so a later download() on
// this object can pick up from the size on disk. The delegate hears stopped, and the state then
// returns to idle.
void NetworkDataDownloader::stopDownload() {
    platform::checkOnMainThread("NetworkDataDownloader::stopDownload");
    if (downloadStatus_ != kDownloadReceiving) return;
    auto self = shared_from_this();
    downloadStatus_ = kDownloadStopped;
    tellStatus(kDownloadStopped);
    resetStatus();
}

void NetworkDataDownloader::downloadPaused() {
    platform::checkOnMainThread("NetworkDataDownloader::downloadPaused");
    auto self = shared_from_this();
    // Set before the connection is closed: onData and onFinish act only while receiving, so late
    // events are ignored.
    downloadStatus_ = kDownloadPaused;
    tellStatus(kDownloadPaused);
    // The offset, the failure count and the generation are kept, unlike after a stop, and
    // downloadResume relies on that offset.
    closeConnect();
}

bool NetworkDataDownloader::downloadResume() {
    platform::checkOnMainThread("NetworkDataDownloader::downloadResume");
    if (downloadStatus_ != kDownloadPaused) return false;
    // Another downloader may have taken over this identity, or none is kept; writing to the same
    // partial file must be left to the registered one.
    if (NetworkDataDownloadManager::downloaderForIdentity(job_->identity).get() != this) {
        delegate_.reset();
        return false;
    }
    // The status stays paused until onResponse accepts the answer.
    startConnection();
    return true;
}

// Returns to the state of a new downloader, except that the job, the delegate and the files on
// disk stay.
void NetworkDataDownloader::resetStatus() {
    downloadedSize_ = 0;
    totalFileSize_ = 0;
    downloadPercent_ = 0;
    failedCount_ = 0;
    closeConnect();
    closeFileHandle();
    downloadStatus_ = kDownloadIdle;
    // Makes a pending prepare or file check find a different number and drop its result.
    ++generation_;
}

void NetworkDataDownloader::closeConnect() {
    if (!connection_) return;
    connection_->cancel();
    connection_.reset();
}

void NetworkDataDownloader::closeFileHandle() {
    if (fd_ < 0) return;
    ::close(fd_);
    // Marks the descriptor as closed; the system may reuse its number, so a second close could hit
    // another file.
    fd_ = -1;
}
