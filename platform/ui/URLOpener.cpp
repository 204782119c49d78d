#include "platform/ui/URLOpener.h"

#include "platform/base/Mutex.h"
#include "platform/ui/Application.h"

namespace platform {
namespace {

Mutex gMutex;
std::optional<bool> gAnswer GUARDED_BY(gMutex);

std::optional<bool> answer() {
    MutexLock lock(gMutex);
    return gAnswer;
}

}  // namespace

bool URLOpener::openURL(const std::string& url) {
    std::optional<bool> set = answer();
    if (set && !*set) return false;
    bool opened = Application::sharedApplication().openURL(url);
    return set ? *set : opened;
}

void URLOpener::setAnswer(std::optional<bool> accepted) {
    MutexLock lock(gMutex);
    gAnswer = accepted;
}

}  // namespace platform
