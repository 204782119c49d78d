#pragma once
// What the call path shows or calls of the free-call engine, the calling screens and the
// account services: the engine's front door, and stand-ins that record their calls until
// their own subsystems build them. Main thread unless said.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/calling/commercial/CallCommercialManager.h"
#include "app/calling/popups/VoipCallPopUpView.h"
#include "app/calling/popups/VoipFirstCallView.h"
#include "platform/ui/View.h"

class CallLogDataModel;
namespace platform {
class Button;
class Label;
class Timer;
}  // namespace platform

// The call path's way into the free-call engine: the launch installs the engine's front
// door (VOIPCall::makeCall). Every number is also recorded, for the call path's tests.
class VoipCallStarter {
public:
    static void makeCall(const std::string& number);
    static void setStarter(std::function<void(const std::string&)> starter);
    static std::vector<std::string> startedForTesting();
    static void resetForTesting();
};

// Stand-in until app/account: the rewards; a bonus request is recorded and fails
// unless tests answer it; the failure block runs when given.
class TaskBonusManager {
public:
    struct Request {
        int taskID;
        bool localJudgeTodayFinish;
    };
    void getTaskBonus(int taskID, std::function<void(int bonus)> success, std::function<void()> failed,
                      bool localJudgeTodayFinish);
    static std::vector<Request> requestsForTesting();
    // Tests: the bonus amount the next requests succeed with; none makes them fail.
    static void setAnswerForTesting(std::optional<int> bonus);
    static void resetForTesting();
};

// Stand-in until app/account/share: a share-bonus check after a call.
class LumenShare {
public:
    void checkShareWithIsVoipCall(bool isVoipCall);
};

class LumenShareMgr {
public:
    static LumenShareMgr& instance();
    std::shared_ptr<LumenShare> newLumenShare();
    // The checks asked so far (true for a free call).
    static std::vector<bool> checksForTesting();
    static void resetForTesting();
};
