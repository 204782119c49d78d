/*
 * Keeps two process-wide callbacks, one for local pages and one for web pages, behind one mutex.
 * The opening methods copy their callback under the lock and call the copy after releasing it, so
 * a callback may itself install another without deadlock. While none is installed, they answer
 * false.
 */
#include "app/presentation/PelhamManager.h"

#include "platform/base/Mutex.h"

namespace {
platform::Mutex gMutex;
PelhamManager::LocalPageLauncher gLauncher GUARDED_BY(gMutex);
PelhamManager::WebPageOpener gOpener GUARDED_BY(gMutex);
}  // namespace

void PelhamManager::setLocalPageLauncher(LocalPageLauncher launcher) {
    platform::MutexLock lock(gMutex);
    gLauncher = std::move(launcher);
}

bool PelhamManager::lauchLocalController(const std::string& name) {
    LocalPageLauncher launcher;
    {
        platform::MutexLock lock(gMutex);
        launcher = gLauncher;
    }
    return launcher && launcher(name);
}

void PelhamManager::setWebPageOpener(WebPageOpener opener) {
    platform::MutexLock lock(gMutex);
    gOpener = std::move(opener);
}

bool PelhamManager::openUrlWebTitleRequestToken(const std::string& url, const std::string& title, bool requestToken) {
    WebPageOpener opener;
    {
        platform::MutexLock lock(gMutex);
        opener = gOpener;
    }
    return opener && opener(url, title, requestToken);
}
