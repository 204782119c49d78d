#include "app/contactinfo/composer/ComposerAlert.h"

#include <mutex>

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
    if (presenter) presenter(title, buttonTitle);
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
    gShown.clear();
}
