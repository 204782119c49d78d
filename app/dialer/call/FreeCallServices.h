#pragma once
// What the call path shows or calls of the free-call engine, the calling screens and the
// account services. Each class here is the least form until its own subsystem lands:
// views are plain views that keep what they were given, and services record their calls.
// Main thread unless said.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/dialer/call/FreeCallDelegates.h"
#include "platform/ui/View.h"

class CallLogDataModel;

// Least form until the free-call engine lands: starts a free call to the number (the
// engine installs the real start; without one the numbers are only recorded).
class VoipCallStarter {
public:
    static void makeCall(const std::string& number);
    static void setStarter(std::function<void(const std::string&)> starter);
    static std::vector<std::string> startedForTesting();
    static void resetForTesting();
};

// Least form until the in-call advertising lands: no advertisement arrives; the callback
// runs once on the main thread 0.2 s after the request, at once for an empty number.
class CallCommercialManager {
public:
    static CallCommercialManager& instance();
    void prepareCommercialFor(const std::string& number, std::function<void()> block);
    // The advertisement received for the current call, or none.
    std::optional<std::string> getCommercialModel() const;
    // Tests: the advertisement the next requests receive.
    void setCommercialForTesting(std::optional<std::string> ad);

private:
    std::optional<std::string> ad_;
};

// Least form until the calling screens land: the offer to set up free calls.
class VoipFirstCallView : public platform::View {
public:
    explicit VoipFirstCallView(const platform::Rect& frame);
    std::string className() const override { return "VoipFirstCallView"; }
    void setDelegate(VoipFirstCallViewDelegate* delegate) { delegate_ = delegate; }
    // The two buttons; each removes the view first.
    void pressRegister();
    void pressNoInterest();

private:
    VoipFirstCallViewDelegate* delegate_ = nullptr;
};

// Least form until the calling screens land: the chooser between a free and a normal call.
// Its free-call button is disabled for classes 2, 3, 5 and 6.
class VoipCallPopUpView : public platform::View {
public:
    VoipCallPopUpView(const platform::Rect& frame, std::shared_ptr<CallLogDataModel> callLog, int type);
    std::string className() const override { return "VoipCallPopUpView"; }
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

private:
    VoipCallPopUpViewDelegate* delegate_ = nullptr;
    std::shared_ptr<CallLogDataModel> callLog_;
    int type_ = 6;
};

// Least form until the sharing subsystem lands: the sheet that invites friends.
class VoipShareAllView : public platform::View {
public:
    explicit VoipShareAllView(const platform::Rect& frame);
    std::string className() const override { return "VoipShareAllView"; }
    void setMsgPhone(const std::string& phone) { msgPhone_ = phone; }
    void setFromWhere(const std::string& from) { fromWhere_ = from; }
    const std::string& msgPhone() const { return msgPhone_; }
    const std::string& fromWhere() const { return fromWhere_; }

private:
    std::string msgPhone_, fromWhere_;
};

// Least form until the rewards subsystem lands: a bonus request is recorded and fails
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

// Least form until the sharing subsystem lands: a share-bonus check after a call.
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
