#include "platform/kits/PushKit.h"

#include <algorithm>

#include "platform/base/Mutex.h"

namespace platform {

namespace {
Mutex gMutex;
std::vector<PushKit::Start> gStarts GUARDED_BY(gMutex);
std::vector<ConversionReporter::Report> gReports GUARDED_BY(gMutex);
std::vector<XGPush::Start> gXgStarts GUARDED_BY(gMutex);
std::function<void()> gReregister GUARDED_BY(gMutex);
bool gUnregistered GUARDED_BY(gMutex) = false;
std::vector<std::vector<uint8_t>> gTokens GUARDED_BY(gMutex);
std::vector<std::pair<std::string, std::string>> gAliases GUARDED_BY(gMutex);
}  // namespace

void XGPush::startApp(uint32_t accessId, const std::string& accessKey) {
    MutexLock lock(gMutex);
    gXgStarts.push_back({accessId, accessKey});
}

void XGPush::initForReregister(std::function<void()> callback) {
    MutexLock lock(gMutex);
    gReregister = std::move(callback);
}

bool XGPush::isUnRegisterStatus() {
    MutexLock lock(gMutex);
    return gUnregistered;
}

std::vector<XGPush::Start> XGPush::starts() {
    MutexLock lock(gMutex);
    return gXgStarts;
}

void XGPush::setUnRegisterStatus(bool unregistered) {
    MutexLock lock(gMutex);
    gUnregistered = unregistered;
}

bool XGPush::reregister() {
    std::function<void()> callback;
    {
        MutexLock lock(gMutex);
        callback = gReregister;
    }
    if (!callback) return false;
    callback();
    return true;
}

void XGPush::resetForTesting() {
    MutexLock lock(gMutex);
    gXgStarts.clear();
    gReregister = nullptr;
    gUnregistered = false;
}

void UMessage::registerDeviceToken(const std::vector<uint8_t>& token) {
    MutexLock lock(gMutex);
    gTokens.push_back(token);
}

void UMessage::addAlias(const std::string& alias, const std::string& type) {
    MutexLock lock(gMutex);
    gAliases.emplace_back(alias, type);
}

std::string UMessage::feedbackUuid() { return "feedback-device-uuid"; }

std::string UMessage::feedbackMessageType() { return "UMFeedback"; }

std::vector<std::vector<uint8_t>> UMessage::deviceTokens() {
    MutexLock lock(gMutex);
    return gTokens;
}

std::vector<std::pair<std::string, std::string>> UMessage::aliases() {
    MutexLock lock(gMutex);
    return gAliases;
}

void UMessage::resetForTesting() {
    MutexLock lock(gMutex);
    gTokens.clear();
    gAliases.clear();
}

void PushKit::startWithAppkeyLaunchOptions(const std::string& appKey, bool launchedByNotification) {
    MutexLock lock(gMutex);
    gStarts.push_back({appKey, launchedByNotification});
}

std::vector<PushKit::Start> PushKit::starts() {
    MutexLock lock(gMutex);
    return gStarts;
}

void PushKit::resetForTesting() {
    MutexLock lock(gMutex);
    gStarts.clear();
}

void ConversionReporter::reportWithConversionIDLabelValueIsRepeatable(const std::string& conversionId,
                                                                      const std::string& label,
                                                                      const std::string& value, bool repeatable) {
    MutexLock lock(gMutex);
    if (!repeatable && std::any_of(gReports.begin(), gReports.end(), [&](const Report& r) {
            return !r.repeatable && r.conversionId == conversionId && r.label == label;
        }))
        return;
    gReports.push_back({conversionId, label, value, repeatable});
}

std::vector<ConversionReporter::Report> ConversionReporter::reports() {
    MutexLock lock(gMutex);
    return gReports;
}

void ConversionReporter::resetForTesting() {
    MutexLock lock(gMutex);
    gReports.clear();
}

}  // namespace platform
