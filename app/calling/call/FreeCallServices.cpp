/*
 * Hands a number to whichever starter is installed and keeps a log of the numbers asked for. One
 * mutex guards both, since calls may come from different threads.
 */
#include "app/calling/call/FreeCallServices.h"

#include "app/calllog/CallLogDataModel.h"
#include "app/foundation/UserDefaultsManager.h"
#include "platform/base/Mutex.h"
#include "platform/dispatch/Queue.h"
#include "platform/dispatch/Timer.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"

namespace {

platform::Mutex gMutex;
std::function<void(const std::string&)> gStarter GUARDED_BY(gMutex);
std::vector<std::string> gStarted GUARDED_BY(gMutex);

}  // namespace

void VoipCallStarter::makeCall(const std::string& number) {
    std::function<void(const std::string&)> starter;
    {
        platform::MutexLock lock(gMutex);
        gStarted.push_back(number);
        starter = gStarter;
    }
    // Runs on the copy, after the lock is released, so a starter may itself call makeCall or
    // setStarter without meeting a held gMutex. With none installed the number is just recorded.
    if (starter) starter(number);
}

void VoipCallStarter::setStarter(std::function<void(const std::string&)> starter) {
    platform::MutexLock lock(gMutex);
    gStarter = std::move(starter);
}

std::vector<std::string> VoipCallStarter::startedForTesting() {
    platform::MutexLock lock(gMutex);
    return gStarted;
}

void VoipCallStarter::resetForTesting() {
    platform::MutexLock lock(gMutex);
    gStarted.clear();
    gStarter = nullptr;
}
