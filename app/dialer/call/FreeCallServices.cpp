/*
 * Takes the requests of the call path for free calls, bonuses and share checks, and records each
 * one. A call is also handed to the installed starter, and a bonus request is answered later on
 * the main queue. One mutex guards the state of all the classes here, and callbacks run outside
 * it.
 */
#include "app/dialer/call/FreeCallServices.h"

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
std::vector<TaskBonusManager::Request> gBonusRequests GUARDED_BY(gMutex);
std::optional<int> gBonusAnswer GUARDED_BY(gMutex);
std::vector<bool> gShareChecks GUARDED_BY(gMutex);

}  // namespace

void VoipCallStarter::makeCall(const std::string& number) {
    std::function<void(const std::string&)> starter;
    {
        platform::MutexLock lock(gMutex);
        gStarted.push_back(number);
        // The starter is copied under the lock and run after it, so it may take long or call back
        // into this class without gMutex being held.
        starter = gStarter;
    }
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

// Removes the starter too, so later calls are only recorded until one is set again.
void VoipCallStarter::resetForTesting() {
    platform::MutexLock lock(gMutex);
    gStarted.clear();
    gStarter = nullptr;
}

void TaskBonusManager::getTaskBonus(int taskID, std::function<void(int)> success, std::function<void()> failed,
                                    bool localJudgeTodayFinish) {
    std::optional<int> answer;
    {
        platform::MutexLock lock(gMutex);
        gBonusRequests.push_back({taskID, localJudgeTodayFinish});
        // The answer is fixed when the request is made; setting or resetting it later does not
        // change a reply already queued.
        answer = gBonusAnswer;
    }
    // Answers later, on the main queue, as the service-request queue would.
    platform::runOnMain([answer, success = std::move(success), failed = std::move(failed)] {
        // The login flag is read when the reply runs, not when it was asked for. With an answer of
        // 50, a logged-in user gets success(50) and any other gets failed().
        if (answer && UserDefaultsManager::boolValueForKey("ZUVI_USER_HAS_LOGIN")) {
            if (success) success(*answer);
        } else if (failed) {
            failed();
        }
    });
}

std::vector<TaskBonusManager::Request> TaskBonusManager::requestsForTesting() {
    platform::MutexLock lock(gMutex);
    return gBonusRequests;
}

void TaskBonusManager::setAnswerForTesting(std::optional<int> bonus) {
    platform::MutexLock lock(gMutex);
    gBonusAnswer = bonus;
}

void TaskBonusManager::resetForTesting() {
    platform::MutexLock lock(gMutex);
    gBonusRequests.clear();
    gBonusAnswer.reset();
}

void LumenShare::checkShareWithIsVoipCall(bool isVoipCall) {
    platform::MutexLock lock(gMutex);
    // The list is global, so checks from separate LumenShare objects end up together, in call
    // order.
    gShareChecks.push_back(isVoipCall);
}

LumenShareMgr& LumenShareMgr::instance() {
    static auto* shared = new LumenShareMgr();
    return *shared;
}

std::shared_ptr<LumenShare> LumenShareMgr::newLumenShare() { return std::make_shared<LumenShare>(); }

std::vector<bool> LumenShareMgr::checksForTesting() {
    platform::MutexLock lock(gMutex);
    return gShareChecks;
}

void LumenShareMgr::resetForTesting() {
    platform::MutexLock lock(gMutex);
    gShareChecks.clear();
}
