#include "platform/kits/PushKit.h"

#include <algorithm>

#include "platform/base/Mutex.h"

namespace platform {

namespace {
Mutex gMutex;
std::vector<PushKit::Start> gStarts GUARDED_BY(gMutex);
std::vector<ConversionReporter::Report> gReports GUARDED_BY(gMutex);
}  // namespace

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
