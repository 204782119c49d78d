#pragma once
// Stand-in until app/calling: the calling screen with its displays, buttons, keypad,
// animations and the after-call page it opens.
// The least calling screen: a titled page that starts the call when it first appears
// (mode 2 a direct call, mode 0 a call-back request; mode 1 answers the ringing call on
// "接听"), runs the no-media watchdog every 10 s while a direct call is up, shows one
// line of state and ends the call on "挂断" or the back button (which also closes it).
// It records what it heard, for tests and the simulator.
#include <memory>
#include <string>
#include <vector>

#include "app/uikit/pages/FennickViewController.h"
#include "app/voip/CallStateChangeDelegate.h"
#include "app/voip/VoipBackCall.h"
#include "app/voip/VoipSystemCallInteract.h"

namespace platform {
class Button;
class Label;
class Timer;
}  // namespace platform

class CallViewController : public FennickViewController,
                           public CallStateChangeDelegate,
                           public VoipBackCallDelegate,
                           public SystemCallDelegate {
public:
    static std::shared_ptr<CallViewController> instanceWithNumberAndCallMode(const std::string& number, int32_t mode);
    CallViewController(std::string number, int32_t mode);
    ~CallViewController() override;
    std::string className() const override { return "CallViewController"; }

    void loadView() override;
    void viewDidAppear(bool animated) override;
    void gotoBack() override;

    void onHangupButtonPressed();
    void onAccpetButtonPressed();

    const std::string& number() const { return number_; }
    int32_t mode() const { return mode_; }
    const std::vector<std::string>& heard() const { return heard_; }
    std::string stateText() const;
    static constexpr double kWatchdogInterval = 10;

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

private:
    void hear(const std::string& event, const std::string& state);
    void endCall();
    void stopWatchdog();

    std::string number_;
    int32_t mode_;
    bool started_ = false;
    bool ended_ = false;
    std::vector<std::string> heard_;
    std::shared_ptr<platform::Label> stateLabel_;
    std::shared_ptr<platform::Timer> watchdog_;
};
