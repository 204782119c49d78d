#include "app/dialer/call/FreeCallServices.h"

#include "app/calllog/CallLogDataModel.h"
#include "app/foundation/UserDefaultsManager.h"
#include "platform/base/Mutex.h"
#include "platform/dispatch/Queue.h"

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

void VoipCallStarter::resetForTesting() {
    platform::MutexLock lock(gMutex);
    gStarted.clear();
    gStarter = nullptr;
}

CallCommercialManager& CallCommercialManager::instance() {
    static auto* shared = new CallCommercialManager();
    return *shared;
}

void CallCommercialManager::prepareCommercialFor(const std::string& number, std::function<void()> block) {
    if (!block) return;
    if (number.empty()) {
        block();
        return;
    }
    platform::Queue::main()->after(platform::Duration(0.2), std::move(block));
}

std::optional<std::string> CallCommercialManager::getCommercialModel() const { return ad_; }
void CallCommercialManager::setCommercialForTesting(std::optional<std::string> ad) { ad_ = std::move(ad); }

VoipFirstCallView::VoipFirstCallView(const platform::Rect& frame) : platform::View(frame) {}

void VoipFirstCallView::pressRegister() {
    auto* delegate = delegate_;
    removeFromSuperview();
    if (delegate) delegate->clickRegisterButton();
}

void VoipFirstCallView::pressNoInterest() {
    auto* delegate = delegate_;
    removeFromSuperview();
    if (delegate) delegate->clickNoInterestButton();
}

VoipCallPopUpView::VoipCallPopUpView(const platform::Rect& frame, std::shared_ptr<CallLogDataModel> callLog, int type)
    : platform::View(frame), callLog_(std::move(callLog)), type_(type) {}

bool VoipCallPopUpView::freeCallEnabled() const { return type_ != 2 && type_ != 3 && type_ != 5 && type_ != 6; }

void VoipCallPopUpView::pressFreeCall(const std::string& number) {
    if (!freeCallEnabled()) return;
    auto* delegate = delegate_;
    removeFromSuperview();
    if (delegate) delegate->onClickFreeCallButton(number);
}

void VoipCallPopUpView::pressNormalCall() {
    auto* delegate = delegate_;
    removeFromSuperview();
    if (delegate) delegate->onClickNormalCallButton();
}

void VoipCallPopUpView::pressCancel() {
    auto* delegate = delegate_;
    removeFromSuperview();
    if (delegate) delegate->onClickCancelButton();
}

void VoipCallPopUpView::pressInvite() {
    auto* delegate = delegate_;
    removeFromSuperview();
    if (delegate) delegate->onClickInviteButton();
}

VoipShareAllView::VoipShareAllView(const platform::Rect& frame) : platform::View(frame) {}

void TaskBonusManager::getTaskBonus(int taskID, std::function<void(int)> success, std::function<void()> failed,
                                    bool localJudgeTodayFinish) {
    std::optional<int> answer;
    {
        platform::MutexLock lock(gMutex);
        gBonusRequests.push_back({taskID, localJudgeTodayFinish});
        answer = gBonusAnswer;
    }
    // Answers later, on the main queue, as the service-request queue would.
    platform::runOnMain([answer, success = std::move(success), failed = std::move(failed)] {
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
