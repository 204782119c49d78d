#pragma once
// What the call path shows or calls of the free-call engine, the calling screens and the
// account services. Each class here is a stand-in until its own subsystem builds it:
// views draw a dimmed screen with a white board of plain buttons (a tap on the dimmed
// part closes them), and services record their calls. Main thread unless said.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/calling/commercial/CallCommercialManager.h"
#include "app/dialer/call/FreeCallDelegates.h"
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

// Stand-in until app/calling: the first-call prompt with its slide-in board and skin.
// The offer to set up free calls: one line and the start and not-interested buttons on
// a board at the bottom. A tap above the board closes it and tells nobody (no call).
class VoipFirstCallView : public platform::View {
public:
    explicit VoipFirstCallView(const platform::Rect& frame);
    std::string className() const override { return "VoipFirstCallView"; }
    void setDelegate(VoipFirstCallViewDelegate* delegate) { delegate_ = delegate; }
    // The two buttons; each removes the view first.
    void pressRegister();
    void pressNoInterest();
    // The board, made when the prompt is first put on screen.
    const std::shared_ptr<platform::View>& board() const { return board_; }
    void didMoveToSuperview() override;

private:
    VoipFirstCallViewDelegate* delegate_ = nullptr;
    std::shared_ptr<platform::View> board_;
};

// Stand-in until app/calling: the free-call chooser with its name row, advertisement,
// microphone and area-code questions and skin.
// The chooser between a free and a normal call: the number, the free-call button
// (disabled with the reason for classes 2, 3 and 5, absent for 6), the normal-call button
// and cancel. For every class but 0 and 4 the normal call goes out by itself after a
// three-second count-down unless the user answered. A tap above the board cancels.
class VoipCallPopUpView : public platform::View {
public:
    VoipCallPopUpView(const platform::Rect& frame, std::shared_ptr<CallLogDataModel> callLog, int type);
    ~VoipCallPopUpView() override;
    std::string className() const override { return "VoipCallPopUpView"; }
    // Builds the board and starts the count-down when due; runs once, when the chooser is
    // first put on screen (or called earlier).
    void show();
    void didMoveToSuperview() override;
    void setDelegate(VoipCallPopUpViewDelegate* delegate) { delegate_ = delegate; }
    const std::shared_ptr<CallLogDataModel>& callLog() const { return callLog_; }
    int type() const { return type_; }
    bool freeCallEnabled() const;
    // The buttons; each removes the view first. The free-call button does nothing while
    // disabled; `number` is the number as completed in the chooser (an area code added).
    void pressFreeCall(const std::string& number);
    void pressNormalCall();
    void pressCancel();
    void pressInvite();

    // Seconds left of the count-down; 0 when none runs.
    int ticksLeft() const { return tick_; }

private:
    void tick();
    void stopTicker();

    VoipCallPopUpViewDelegate* delegate_ = nullptr;
    std::shared_ptr<CallLogDataModel> callLog_;
    int type_ = 6;
    int tick_ = 0;
    bool answered_ = false;
    std::shared_ptr<platform::View> board_;
    std::shared_ptr<platform::Button> normalCall_;
    std::shared_ptr<platform::Timer> ticker_;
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
