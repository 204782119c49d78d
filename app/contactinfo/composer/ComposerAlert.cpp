/*
 * Records each alert's title, then passes the alert to the presenter if one is set, or else to the
 * system. One mutex guards both the presenter and the titles.
 */
#include "app/contactinfo/composer/ComposerAlert.h"

#include <mutex>

#include "platform/ui/AlertView.h"

namespace {
std::mutex gMutex;
ComposerAlert::Presenter gPresenter;
std::vector<std::string> gShown;
}  // namespace

void ComposerAlert::show(const std::string& title, const std::string& buttonTitle) {
    Presenter presenter;
    {
        std::lock_guard lock(gMutex);
        gShown.push_back(title);
        presenter = gPresenter;
    }
    // Called on a copy after the lock is released, so a presenter may itself use ComposerAlert
    // without deadlocking on the mutex.
    if (presenter) {
        presenter(title, buttonTitle);
        return;
    }
    // The system alert: the title, no message, no delegate, one button.
    auto alert = std::make_shared<platform::AlertView>(title, "", std::weak_ptr<platform::AlertViewDelegate>(),
                                                       buttonTitle, std::vector<std::string>{});
    alert->show();
}

void ComposerAlert::setPresenter(Presenter presenter) {
    std::lock_guard lock(gMutex);
    gPresenter = std::move(presenter);
}

std::vector<std::string> ComposerAlert::shownTitles() {
    std::lock_guard lock(gMutex);
    return gShown;
}

void ComposerAlert::resetForTesting() {
    std::lock_guard lock(gMutex);
    // Only the titles are cleared; a presenter stays until setPresenter replaces it.
    gShown.clear();
}
