/*
 * Answers from a process-wide flag first and asks the application delegate only while that flag is
 * false. Clearing the flag therefore does not override a delegate that reports true.
 */
#include "app/callerid/DataInitialization.h"

#include <atomic>
#include <memory>

#include "app/uikit/ZuviDialerAppDelegate.h"
#include "platform/ui/Application.h"

namespace {
std::atomic<bool> g_initialized{false};
}

bool DataInitialization::isDataInitialized() {
    if (g_initialized.load()) return true;
    auto delegate =
        std::dynamic_pointer_cast<ZuviDialerAppDelegate>(platform::Application::sharedApplication().delegate());
    return delegate && delegate->isDataInitialized();
}

void DataInitialization::setDataInitialized(bool done) { g_initialized.store(done); }
