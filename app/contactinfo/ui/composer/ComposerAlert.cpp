/*
 * Raises a one-button system alert and keeps its title in a list that one mutex guards for
 * writing, reading and clearing.
 */
#include "app/contactinfo/ui/composer/ComposerAlert.h"

#include "platform/ui/AlertView.h"
#include "platform/base/Mutex.h"

namespace {
platform::Mutex gMutex;
std::vector<std::string> gShown GUARDED_BY(gMutex);
}  // namespace

void ComposerAlert::show(const std::string& title, const std::string& buttonTitle) {
    {
        // The inner block frees the mutex before the alert is shown, so code run by the alert can
        // call shownTitles without waiting on this thread's own lock.
        platform::MutexLock lock(gMutex);
        gShown.push_back(title);
    }
    // The system alert: the title, no message, no delegate, one button.
    auto alert = std::make_shared<platform::AlertView>(title, "", std::weak_ptr<platform::AlertViewDelegate>(),
                                                       buttonTitle, std::vector<std::string>{});
    alert->show();
}

std::vector<std::string> ComposerAlert::shownTitles() {
    platform::MutexLock lock(gMutex);
    return gShown;
}

void ComposerAlert::resetForTesting() {
    platform::MutexLock lock(gMutex);
    gShown.clear();
}
