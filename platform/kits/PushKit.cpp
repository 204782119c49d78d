/*
 * Records the calls made to four classes in lists that share one mutex. Recording functions
 * append, reading functions return copies taken under the lock, and the resetForTesting of each
 * class clears only that class's own state. Control goes back to the application in one place,
 * XGPush::reregister, which runs the stored callback. Conversion reports are the one record that
 * may be dropped on the way in, as duplicates.
 */
#include "platform/kits/PushKit.h"

#include <algorithm>

#include "platform/base/Mutex.h"

namespace platform {

namespace {
Mutex gPushKitMutex;
std::vector<PushKit::Start> gStarts GUARDED_BY(gPushKitMutex);
std::vector<ConversionReporter::Report> gReports GUARDED_BY(gPushKitMutex);
std::vector<XGPush::Start> gXgStarts GUARDED_BY(gPushKitMutex);
// Holds one callback at most: a later initForReregister replaces the earlier one.
std::function<void()> gReregister GUARDED_BY(gPushKitMutex);
bool gUnregistered GUARDED_BY(gPushKitMutex) = false;
std::vector<std::vector<uint8_t>> gTokens GUARDED_BY(gPushKitMutex);
std::vector<std::pair<std::string, std::string>> gAliases GUARDED_BY(gPushKitMutex);
}  // namespace

void XGPush::startApp(uint32_t accessId, const std::string& accessKey) {
    MutexLock lock(gPushKitMutex);
    gXgStarts.push_back({accessId, accessKey});
}

void XGPush::initForReregister(std::function<void()> callback) {
    MutexLock lock(gPushKitMutex);
    gReregister = std::move(callback);
}

bool XGPush::isUnRegisterStatus() {
    MutexLock lock(gPushKitMutex);
    return gUnregistered;
}

std::vector<XGPush::Start> XGPush::starts() {
    MutexLock lock(gPushKitMutex);
    return gXgStarts;
}

// Independent of reregister, which neither reads nor changes this flag.
void XGPush::setUnRegisterStatus(bool unregistered) {
    MutexLock lock(gPushKitMutex);
    gUnregistered = unregistered;
}

bool XGPush::reregister() {
    std::function<void()> callback;
    {
        MutexLock lock(gPushKitMutex);
        // Copied rather than moved, so the callback stays installed and later calls run it again.
        // It runs once the lock is released, which lets it call startApp or initForReregister
        // without locking the same mutex twice.
        callback = gReregister;
    }
    if (!callback) return false;
    callback();
    return true;
}

void XGPush::resetForTesting() {
    MutexLock lock(gPushKitMutex);
    gXgStarts.clear();
    gReregister = nullptr;
    gUnregistered = false;
}

void UMessage::registerDeviceToken(const std::vector<uint8_t>& token) {
    MutexLock lock(gPushKitMutex);
    gTokens.push_back(token);
}

void UMessage::addAlias(const std::string& alias, const std::string& type) {
    MutexLock lock(gPushKitMutex);
    gAliases.emplace_back(alias, type);
}

std::string UMessage::feedbackUuid() { return "feedback-device-uuid"; }

std::string UMessage::feedbackMessageType() { return "UMFeedback"; }

std::vector<std::vector<uint8_t>> UMessage::deviceTokens() {
    MutexLock lock(gPushKitMutex);
    return gTokens;
}

std::vector<std::pair<std::string, std::string>> UMessage::aliases() {
    MutexLock lock(gPushKitMutex);
    return gAliases;
}

void UMessage::resetForTesting() {
    MutexLock lock(gPushKitMutex);
    gTokens.clear();
    gAliases.clear();
}

void PushKit::startWithAppkeyLaunchOptions(const std::string& appKey, bool launchedByNotification) {
    MutexLock lock(gPushKitMutex);
    gStarts.push_back({appKey, launchedByNotification});
}

std::vector<PushKit::Start> PushKit::starts() {
    MutexLock lock(gPushKitMutex);
    return gStarts;
}

void PushKit::resetForTesting() {
    MutexLock lock(gPushKitMutex);
    gStarts.clear();
}

void ConversionReporter::reportWithConversionIDLabelValueIsRepeatable(const std::string& conversionId,
                                                                      const std::string& label,
                                                                      const std::string& value, bool repeatable) {
    MutexLock lock(gPushKitMutex);
    // Only reports that are not repeatable are compared, and only with earlier ones of that sort.
    // The value plays no part: after ("id", "buy", "1", false), a report ("id", "buy", "2", false)
    // is dropped, while ("id", "buy", "2", true) is recorded. Search and append share one lock, so
    // two threads cannot both find nothing and record the same report twice.
    if (!repeatable && std::any_of(gReports.begin(), gReports.end(), [&](const Report& r) {
            return !r.repeatable && r.conversionId == conversionId && r.label == label;
        }))
        return;
    gReports.push_back({conversionId, label, value, repeatable});
}

std::vector<ConversionReporter::Report> ConversionReporter::reports() {
    MutexLock lock(gPushKitMutex);
    return gReports;
}

// Also forgets which reports were already made, since duplicates are found by searching this list.
void ConversionReporter::resetForTesting() {
    MutexLock lock(gPushKitMutex);
    gReports.clear();
}

}  // namespace platform
