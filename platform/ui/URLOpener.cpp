/*
 * Answers URL requests from a mutex-guarded override when one is set, otherwise from the
 * application's result.
 */
#include "platform/ui/URLOpener.h"

#include "platform/base/Mutex.h"
#include "platform/ui/Application.h"

namespace platform {
namespace {

Mutex gURLOpenerMutex;
std::optional<bool> gAnswer GUARDED_BY(gURLOpenerMutex);

std::optional<bool> answer() {
    MutexLock lock(gURLOpenerMutex);
    return gAnswer;
}

}  // namespace

bool URLOpener::openURL(const std::string& url) {
    std::optional<bool> set = answer();
    // A refusal returns before the application sees the URL; a set acceptance still passes it on
    // but ignores its result.
    if (set && !*set) return false;
    bool opened = Application::sharedApplication().openURL(url);
    return set ? *set : opened;
}

void URLOpener::setAnswer(std::optional<bool> accepted) {
    MutexLock lock(gURLOpenerMutex);
    gAnswer = accepted;
}

}  // namespace platform
