/*
 * Shows one call and drives it from first appearance to its end. The mode picks the path in
 * viewDidAppear: a call-back request, a ringing call waiting to be accepted, or a direct call
 * placed at once. Progress then arrives through the delegate methods, which pass through hear to
 * record an event and set the state line. The flag started_ keeps the call from starting twice,
 * and ended_ keeps endCall from hanging up a call that is already over.
 */
#include "app/voip/standins/CallViewController.h"

#include "app/uikit/ScreenMetrics.h"
#include "app/voip/CallRingUtil.h"
#include "app/voip/PJSIPManager.h"
#include "app/voip/VOIPCall.h"
#include "platform/dispatch/Timer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"

namespace {

std::shared_ptr<platform::Button> roundButton(const platform::Rect& frame, const std::string& title,
                                              const platform::Color& colour) {
    auto button = std::make_shared<platform::Button>(frame);
    button->setTitle(title, platform::ControlState::Normal);
    button->setTitleColor(platform::Color::whiteColor(), platform::ControlState::Normal);
    button->setBackgroundColor(colour);
    // Half the height as radius turns a square frame into a circle: 70 by 70 gives 35.
    button->setCornerRadius(frame.size.height / 2);
    button->setClipsToBounds(true);
    return button;
}

}  // namespace

std::shared_ptr<CallViewController> CallViewController::instanceWithNumberAndCallMode(const std::string& number,
                                                                                      int32_t mode) {
    return std::make_shared<CallViewController>(number, mode);
}

CallViewController::CallViewController(std::string number, int32_t mode) : number_(std::move(number)), mode_(mode) {
    setHeaderTitle("免费电话");
}

CallViewController::~CallViewController() { stopWatchdog(); }

void CallViewController::loadView() {
    // The base class goes first because the subviews below are added to view().
    FennickViewController::loadView();
    const double width = screenWidth();
    const double top = headerBarTopOffset() + 45;
    auto numberLabel = std::make_shared<platform::Label>(platform::Rect{20, top + 40, width - 40, 30});
    numberLabel->setFont(platform::Font::systemFont(24));
    numberLabel->setTextAlignment(platform::TextAlignment::Center);
    numberLabel->setText(number_);
    view()->addSubview(numberLabel);

    stateLabel_ = std::make_shared<platform::Label>(platform::Rect{20, top + 80, width - 40, 24});
    stateLabel_->setFont(platform::Font::systemFont(15));
    stateLabel_->setTextAlignment(platform::TextAlignment::Center);
    stateLabel_->setText(mode_ == VOIPCall::kModeIncoming ? "免费电话来电" : "正在呼叫");
    view()->addSubview(stateLabel_);

    // The buttons belong to this screen's view, so a strong capture in their actions would form a
    // cycle and keep the screen alive. shared_from_this also requires the screen to be owned by a
    // shared_ptr already.
    std::weak_ptr<CallViewController> weak = std::static_pointer_cast<CallViewController>(shared_from_this());
    const double bottom = screenHeight() - 120;
    // An incoming call needs room for two buttons, mirrored about the centre: at width 320 hang-up
    // spans 50 to 120 and accept 200 to 270. Otherwise the single button is centred, from 125 to
    // 195.
    auto hangup = roundButton({mode_ == VOIPCall::kModeIncoming ? width / 2 - 110 : width / 2 - 35, bottom, 70, 70},
                              "挂断", platform::Color::fromRGB(0xE0423A));
    hangup->addAction(
        [weak](platform::Control&, const platform::Event*) {
            if (auto self = weak.lock()) self->onHangupButtonPressed();
        },
        platform::ControlEvents::TouchUpInside);
    view()->addSubview(hangup);
    if (mode_ == VOIPCall::kModeIncoming) {
        auto accept = roundButton({width / 2 + 40, bottom, 70, 70}, "接听", platform::Color::fromRGB(0x2FB35A));
        accept->addAction(
            [weak](platform::Control&, const platform::Event*) {
                if (auto self = weak.lock()) self->onAccpetButtonPressed();
            },
            platform::ControlEvents::TouchUpInside);
        view()->addSubview(accept);
    }
}

void CallViewController::viewDidAppear(bool animated) {
    FennickViewController::viewDidAppear(animated);
    // A screen can appear more than once, for example after another page covered it; only the
    // first appearance starts the call.
    if (started_) return;
    started_ = true;
    auto self = std::static_pointer_cast<CallViewController>(shared_from_this());
    VoipSystemCallInteract::setSystemCallDelegate(self);
    // A call-back request returns here, so it never gets the watchdog below.
    if (mode_ == VOIPCall::kModeCallBack) {
        VoipBackCall::callWithNumberAndDelegate(number_, self);
        return;
    }
    if (mode_ == VOIPCall::kModeIncoming) {
        CallRingUtil::playIncomingRingTone();
        PJSIPManager::setCallStateDelegate(self);
    } else if (!PJSIPManager::call(number_, self)) {
        hear("refused", "未能拨出");
        // No call was placed, so marking it ended makes a later hang-up or back press skip
        // PJSIPManager::hangup.
        ended_ = true;
        return;
    }
    std::weak_ptr<CallViewController> weak = self;
    // Repeats every 10 s for incoming and direct calls alike. The weak pointer lets the screen be
    // destroyed while the timer exists, and a tick after that does nothing.
    watchdog_ = platform::Timer::scheduled(platform::Duration(kWatchdogInterval), true, [weak](platform::Timer&) {
        if (weak.lock()) PJSIPManager::checkCallState();
    });
}

void CallViewController::gotoBack() {
    // The call is ended before the page closes; if it is already over, this step does nothing and
    // only the navigation happens.
    endCall();
    FennickViewController::gotoBack();
}

void CallViewController::onHangupButtonPressed() {
    endCall();
    hear("hangup", "通话结束");
}

void CallViewController::onAccpetButtonPressed() {
    // The ring is silenced before accepting. The state line is left alone here and changes when a
    // delegate method such as onConnected reports in.
    if (mode_ != VOIPCall::kModeIncoming || ended_) return;
    CallRingUtil::stop();
    PJSIPManager::acceptIncomingCall();
}

void CallViewController::endCall() {
    if (ended_) return;
    // Set before the hang-up below, so a nested or later endCall returns at once and the call is
    // hung up only once.
    ended_ = true;
    stopWatchdog();
    CallRingUtil::stop();
    VoipSystemCallInteract::setSystemCallDelegate({});
    // The hang-up must go to the side that started the call: VoipBackCall for a call-back,
    // PJSIPManager for incoming and direct calls.
    if (mode_ == VOIPCall::kModeCallBack) {
        VoipBackCall::hangup();
    } else {
        PJSIPManager::hangup();
    }
}

void CallViewController::stopWatchdog() {
    // Works without a running timer and may be called repeatedly, which the destructor and the
    // several ending paths depend on.
    if (watchdog_) watchdog_->invalidate();
    watchdog_.reset();
}

void CallViewController::hear(const std::string& event, const std::string& state) {
    heard_.push_back(event);
    // The label exists only after loadView; an earlier event is still recorded, but its text is
    // not shown.
    if (stateLabel_) stateLabel_->setText(state);
}

std::string CallViewController::stateText() const { return stateLabel_ ? stateLabel_->text() : std::string(); }

void CallViewController::onSwitchingToC2P() { hear("switchingToC2P", "正在转接"); }
void CallViewController::onRinging() { hear("ringing", "对方响铃中"); }
void CallViewController::onConnected() {
    CallRingUtil::stop();
    hear("connected", "通话中");
}
void CallViewController::onCallStateInfo(const std::optional<std::map<std::string, std::string>>& info) {
    // Passing the current text back records the event while leaving the visible state as it was;
    // the mode and system-call handlers use the same trick.
    hear(info ? "info" : "early", stateText());
}
// The call is already gone, so this does the clean-up of endCall without its hang-up. Setting
// ended_ makes a later back press close the page only.
void CallViewController::onDisconected() {
    stopWatchdog();
    ended_ = true;
    CallRingUtil::stop();
    VoipSystemCallInteract::setSystemCallDelegate({});
    hear("disconnected", "通话结束");
}
// Same clean-up as a disconnect, with the code kept in both outputs: code 5 records "error:5" and
// shows it after the failure text.
void CallViewController::onCallErrorWithCode(int code) {
    stopWatchdog();
    ended_ = true;
    CallRingUtil::stop();
    VoipSystemCallInteract::setSystemCallDelegate({});
    hear("error:" + std::to_string(code), "通话失败 " + std::to_string(code));
}
void CallViewController::onCallModeSet(const std::string& mode) { hear("mode:" + mode, stateText()); }
void CallViewController::notifyEdgeNotStable() {}
void CallViewController::onBackCallTrying() {
    CallRingUtil::playBackCallConnectingTone(false);
    hear("backCallTrying", "正在为您回拨");
}
void CallViewController::onBackCallInfo(const std::optional<VoipUtils::CallInfo>&) {}
// Leaves ended_ unset, so the hang-up and back buttons still reach VoipBackCall::hangup after the
// request succeeded.
void CallViewController::onBackCallSuccess() { hear("backCallSuccess", "请留意来电"); }
// There is no watchdog to stop, since call-back mode does not start one.
void CallViewController::onBackCallFailWithError(int32_t code) {
    ended_ = true;
    CallRingUtil::stop();
    VoipSystemCallInteract::setSystemCallDelegate({});
    hear("error:" + std::to_string(code), "回拨失败 " + std::to_string(code));
}
void CallViewController::onSysIncomingCall() { hear("sysIncoming", stateText()); }
void CallViewController::onSysHangupCall() { hear("sysHangup", stateText()); }
void CallViewController::onSystemCallConnected() { hear("sysConnected", "通话结束"); }
