/*
 * Keeps one process-wide tab function behind a mutex; selecting copies it under the lock and calls
 * the copy after release, so a selector may install another without deadlock.
 */
#include "app/shell/push/RootPageAccess.h"

#include "platform/base/Mutex.h"

namespace {
platform::Mutex gMutex;
RootPageAccess::TabSelector gSelector GUARDED_BY(gMutex);
}  // namespace

void RootPageAccess::setTabSelector(TabSelector selector) {
    platform::MutexLock lock(gMutex);
    gSelector = std::move(selector);
}

void RootPageAccess::selectTab(platform::ViewController& root, int tab) {
    TabSelector selector;
    {
        platform::MutexLock lock(gMutex);
        selector = gSelector;
    }
    if (selector) selector(root, tab);
}
