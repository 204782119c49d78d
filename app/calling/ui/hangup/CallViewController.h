#pragma once
// The in-call screen of every free call, incoming free call and call-back: it lays out the
// banner, the progress circles, the state lines and the button panel, starts the call,
// counts talk seconds and free minutes on a 0.1-s ticker, follows the engine's, the
// call-back client's and the cellular events, and at the end hands the call's record to
// the after-call page. One screen per call; call modes 0 call-back, 1 incoming, 2 outgoing.
// Main thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/calling/ui/controls/CallFunctionButtons.h"
#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/calling/ui/controls/CallKeyboard.h"
#include "app/calling/HangupModels.h"
#include "app/foundation/TimerTicker.h"
#include "app/uikit/pages/FennickViewController.h"
#include "app/voip/CallStateChangeDelegate.h"
#include "app/voip/VoipBackCall.h"
#include "app/voip/VoipSystemCallInteract.h"

namespace platform {
class ImageView;
class Timer;
}  // namespace platform
class CallHeaderView;
class CallKeyboardDisplay;
class CallProceedingDisplay;
class CallStateDisplay;
class SnowGenerator;
struct TaskBonusResultInfo;

class CallViewController : public FennickViewController,
                           public TimerTickerDelegate,
                           public SystemCallDelegate,
                           public VoipBackCallDelegate,
                           public CallFunctionButtonDelegate,
                           public CallKeyboardDelegate,
                           public CallStateChangeDelegate {
public:
    // What the screen asks of the engine and the call-back client. The standard one is the
    // free-call engine; tests put a recording one.
    struct Engine {
        // Starts an outgoing free call; the request's id, 0 when refused.
        std::function<uint64_t(const std::string& number, std::shared_ptr<CallStateChangeDelegate> delegate)> call;
        // The ringing incoming call's request id (taken at start in mode 1).
        std::function<uint64_t()> incomingRequest;
        // Ends only the call of that request.
        std::function<void(uint64_t request)> hangup;
        std::function<void()> accept;
        std::function<void(bool)> mute;
        std::function<void(bool)> speaker;
        std::function<void(const std::string& key)> sendDTMF;
        std::function<void()> checkCallState;
        // Starts a call-back request; ends it only while it is still the screen's own.
        std::function<void(const std::string& number, std::weak_ptr<VoipBackCallDelegate> delegate)> backCall;
        std::function<void()> backCallHangup;
        static Engine standard();
        // One that places nothing: outgoing calls take their ids from nextCall, the ringing
        // call is incoming; for pictures and measurements of the screen alone.
        static Engine silent(std::function<uint64_t()> nextCall, uint64_t incoming);
    };

    static std::shared_ptr<CallViewController> instanceWithNumberAndCallMode(const std::string& number, int32_t mode);
    CallViewController(const std::string& number, int32_t mode);
    ~CallViewController() override;
    std::string className() const override { return "CallViewController"; }

    void loadView() override;
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

    // Whether a calling screen is between its start and its hang-up.
    static bool isMakingCall();

    // TimerTickerDelegate
    void onTimerTicker(int count) override;
    void onTimerStop() override {}
    // CallFunctionButtonDelegate
    void onShareButtonPressed() override {}
    void onHangupButtonPressed() override;
    void onBackCallButtonPressed() override;
    void onMuteButtonPressed() override;
    void onSpeakerButtonPressed() override;
    void onCloseButtonPressed() override;
    void onKeyButtonPressed() override;
    void onAccpetButtonPressed() override;
    // CallKeyboardDelegate
    void onKeyPressed(const std::string& key) override;
    // CallStateChangeDelegate
    void onSwitchingToC2P() override;
    void onRinging() override;
    void onConnected() override;
    void onCallStateInfo(const std::optional<std::map<std::string, std::string>>& info) override;
    void onDisconected() override;
    void onCallErrorWithCode(int code) override;
    void onCallModeSet(const std::string& mode) override;
    void notifyEdgeNotStable() override;
    // VoipBackCallDelegate
    void onBackCallTrying() override;
    void onBackCallInfo(const std::optional<VoipUtils::CallInfo>& info) override;
    void onBackCallSuccess() override;
    void onBackCallFailWithError(int32_t code) override;
    // SystemCallDelegate
    void onSysIncomingCall() override;
    void onSysHangupCall() override;
    void onSystemCallConnected() override;

    void showKeyboard();
    void hideKeyboard();
    void closeView();
    void inviteThePerson();

    // Whether the once-a-day error compensation may be asked today: no stored success, or
    // the stored one lies on an earlier calendar day of the device's calendar.
    static bool isTimeMeet();
    static constexpr const UserDefaultsKeyDate& kCompensateDateKey =
        UserDefaultsCatalogue::kErrorHangupCompsateSuccessDate;
    // The maintenance page's address on the product web site.
    static std::string maintenancePageUrl();

    // For tests and the gallery.
    const std::string& number() const { return number_; }
    int32_t callMode() const { return callMode_; }
    bool isConnected() const { return isConnected_; }
    bool hasHangup() const { return hasHangup_; }
    bool isPal() const { return isPal_; }
    bool decidedPal() const { return decidedPal_; }
    bool isBackCall() const { return isBackCall_; }
    bool isCallModeSet() const { return isCallModeSet_; }
    int remainingMinutes() const { return remainingMinutes_; }
    int tick() const { return tick_; }
    int errorCode() const { return errorCode_; }
    int errorHangupStamp() const { return errorHangupStamp_; }
    bool keyboardShown() const { return keyboardShown_; }
    const std::string& promotion() const { return promotion_; }
    uint64_t request() const { return request_; }
    const std::shared_ptr<CallHeaderView>& headerDisplay() const { return callHeaderDisplay_; }
    const std::shared_ptr<CallProceedingDisplay>& proceedingDisplay() const { return callProceedingDisplay_; }
    const std::shared_ptr<CallStateDisplay>& stateDisplay() const { return callStateDisplay_; }
    const std::shared_ptr<CallFunctionButtons>& functionButtons() const { return functionButtonView_; }
    const std::shared_ptr<CallKeyboardDisplay>& keyboardDisplay() const { return callKeyboardDisplay_; }
    const std::shared_ptr<platform::ImageView>& backgroundView() const { return backgroundView_; }
    // The record the after-call page would get now.
    HangupModel hangupModel() const;

private:
    void startCall();
    void getTaskBonus();
    void displayCallBackMode();
    void animateShowFunctionButtons();
    void onServerConnected();
    void callingExceedTenSeconds();
    void exchangeStateDisplay();
    void doBackCall();
    void pushWizard(bool popFirst);
    void hangupEngine();
    void hangupPrepareOnData();
    void hangupPrepare();
    void meHangupBeforeAccept();
    void heHangupBeforeAccept();
    void hangupAfterAccept();
    void errorHangup();
    void askErrorCompensate();
    void checkSetDate(const TaskBonusResultInfo* info);
    void afterErrorCompasateAsk();
    void stopTicker();
    void recordCallSuccess();
    std::shared_ptr<CallViewController> self();

    std::string number_;
    int32_t callMode_ = 2;
    std::string promotion_;

    std::shared_ptr<CallStateDisplay> callStateDisplay_;
    std::shared_ptr<CallHeaderView> callHeaderDisplay_;
    std::shared_ptr<CallProceedingDisplay> callProceedingDisplay_;
    std::shared_ptr<CallKeyboardDisplay> callKeyboardDisplay_;
    std::shared_ptr<CallFunctionButtons> functionButtonView_;
    std::shared_ptr<SnowGenerator> snowGenerator_;
    std::shared_ptr<platform::ImageView> backgroundView_;
    bool isPal_ = false;
    bool enableSpeaker_ = false;
    bool mute_ = false;
    bool serverConnected_ = false;
    bool isBackCall_ = false;
    bool isCallModeSet_ = false;
    bool alreadyGetDefaultCallInfo_ = false;
    bool decidedPal_ = false;
    bool ringingAccpet_ = false;
    bool hasHangup_ = false;
    bool hasReceivedSwitchC2P_ = false;
    bool isConnected_ = false;
    bool isSystemCallComing_ = false;
    int errorCode_ = 0;
    int errorCompansate_ = 0;
    bool keyboardShown_ = false;
    int remainingMinutes_ = -1;
    int originalMinutes_ = -1;
    double scaleRatio_ = 1;
    int tick_ = 0;
    double ratio_ = 0;
    int minuteMinus_ = 10;
    int errorHangupStamp_ = 0;
    double startTime_ = 0;
    int statusStyle_ = 0;
    bool pressBackCall_ = false;
    bool proximityOn_ = false;
    uint64_t request_ = 0;                         // the engine request of this screen's free call
    std::weak_ptr<VoipBackCall> backCallRequest_;  // this screen's call-back request
};
