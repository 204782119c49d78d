/*
 * Runs one call on one screen: viewDidLoad builds the displays and then calls startCall, which
 * resets the call's state, asks the replaceable engine or the call-back client for a request, and
 * starts the shared ticker. From then on the ticker drives the talk seconds, minute deduction,
 * animations and time-outs, while button presses change the state or end the call. The hang-up
 * paths go through hangupPrepareOnData, which stores the balance, ends the request and stops the
 * ticker; hangupPrepare then puts the after-call page in this screen's place. The hasHangup_ flag
 * and the zeroed request id keep a call from being ended twice. The making-call and screen-closed
 * marks belong to the process, not to one screen, and are touched on the main thread only.
 */
#include "app/calling/ui/hangup/CallViewController.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/calling/ui/hangup/testing/ScopedCallScreenEngine.h"
#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/rewards/ui/bonus/TaskBonusManager.h"
#include "app/account/ui/share/VoipShareView.h"
#include "app/calling/ui/controls/CallHeaderView.h"
#include "app/calling/ui/controls/CallKeyboardDisplay.h"
#include "app/calling/ui/displays/CallProceedingDisplay.h"
#include "app/calling/ui/displays/CallStateDisplay.h"
#include "app/calling/ui/displays/SnowGenerator.h"
#include "app/calling/ui/hangup/CallbackWizardViewController.h"
#include "app/calling/HangupCommercialManager.h"
#include "app/calling/ui/hangup/HangupController.h"
#include "app/foundation/AppConfiguration.h"
#include "app/foundation/analytics/ZVAnalyticManager.h"
#include "app/foundation/settings/AppSettingsModel.h"
#include "app/foundation/usage/DialerUsageRecord.h"
#include "app/net/FunctionUtilityNet.h"
#include "app/net/Reachability.h"
#include "app/notifications/NotificationScheduler.h"
#include "app/notifications/ZVNotification.h"
#include "app/numbers/FormatPhoneNumber.h"
#include "app/numbers/MagicUltis.h"
#include "app/numbers/PhoneNumber.h"
#include "app/uikit/DefaultUIAlertViewHandler.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/AppContext.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "app/voip/CallRingUtil.h"
#include "app/voip/FreeCallError.h"
#include "app/voip/PJSIPManager.h"
#include "app/voip/VOIPCall.h"
#include "app/voip/ZuviMembersManager.h"
#include "app/web/ui/HandlerWebViewController.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/SequenceChecker.h"
#include "app/foundation/TimerTickerManager.h"
#include "platform/dispatch/Timer.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/media/AudioSession.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Application.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

namespace {

// The calling screen between its start and its hang-up (one at a time: a released screen
// clears only its own mark); a screen was already popped or replaced. Main thread only
// (checked in debug builds).
const CallViewController* g_makingCall = nullptr;
// startCall clears this mark and the paths that take the screen off the navigation stack set it;
// closeView uses it to avoid popping a second page.
bool g_screenClosed = false;

void setMakingCall(const CallViewController* screen, bool on) {
    platform::checkOnMainThread("CallViewController makingCall");
    if (on) {
        g_makingCall = screen;
    } else if (g_makingCall == screen) {
        g_makingCall = nullptr;
    }
}
void setScreenClosed(bool on) {
    platform::checkOnMainThread("CallViewController screenClosed");
    g_screenClosed = on;
}

// An empty optional means the standard engine is in use. The function-local static is built on
// first use, so it does not depend on the initialisation order of other globals.
std::optional<CallViewController::Engine>& engineOverride() {
    static std::optional<CallViewController::Engine> engine;
    return engine;
}

// Looked up afresh at each use, so an exchanged engine takes effect even for a screen already
// showing. Do not keep the reference across an exchange: it may point into the override.
const CallViewController::Engine& engine() {
    static const CallViewController::Engine standard = CallViewController::Engine::standard();
    return engineOverride() ? *engineOverride() : standard;
}

}  // namespace

CallViewController::Engine CallViewController::Engine::standard() {
    Engine e;
    // The id is read directly after a successful start, while the last request is still this one.
    // 0 stands for a refused call, and hangupEngine then has nothing to end.
    e.call = [](const std::string& number, std::shared_ptr<CallStateChangeDelegate> delegate) -> uint64_t {
        return PJSIPManager::call(number, std::move(delegate)) ? PJSIPManager::lastCallRequest() : 0;
    };
    e.incomingRequest = [] { return PJSIPManager::lastCallRequest(); };
    e.hangup = [](uint64_t request) { PJSIPManager::hangupRequest(request); };
    // no ringing call: nothing to answer; the call state arrives as events
    e.accept = [] { (void)PJSIPManager::acceptIncomingCall(); };
    e.mute = [](bool on) { PJSIPManager::mute(on); };
    e.speaker = [](bool on) { PJSIPManager::setSpeakerEnabled(on); };
    e.sendDTMF = [](const std::string& key) { PJSIPManager::sendDTMF(key); };
    e.checkCallState = [] { PJSIPManager::checkCallState(); };
    e.backCall = [](const std::string& number, std::weak_ptr<VoipBackCallDelegate> delegate) {
        VoipBackCall::callWithNumberAndDelegate(number, std::move(delegate));
    };
    e.backCallHangup = [] { VoipBackCall::hangup(); };
    return e;
}

// The delegate is dropped, so no engine events ever reach the screen; only the request ids are
// supplied, which lets startCall and hangupEngine run their usual course.
CallViewController::Engine CallViewController::Engine::silent(std::function<uint64_t()> nextCall, uint64_t incoming) {
    Engine e;
    e.call = [nextCall = std::move(nextCall)](const std::string&, std::shared_ptr<CallStateChangeDelegate>) {
        return nextCall();
    };
    e.incomingRequest = [incoming] { return incoming; };
    e.hangup = [](uint64_t) {};
    e.accept = [] {};
    e.mute = [](bool) {};
    e.speaker = [](bool) {};
    e.sendDTMF = [](const std::string&) {};
    e.checkCallState = [] {};
    e.backCall = [](const std::string&, std::weak_ptr<VoipBackCallDelegate>) {};
    e.backCallHangup = [] {};
    return e;
}

// Declared for tests in testing/ScopedCallScreenEngine.h.
std::optional<CallViewController::Engine> call_view::exchangeEngineForTesting(
    std::optional<CallViewController::Engine> engine) {
    // The swap leaves the previous override in the argument, so the caller can put it back later;
    // passing an empty optional returns to the standard engine.
    std::swap(engineOverride(), engine);
    return engine;
}

std::shared_ptr<CallViewController> CallViewController::instanceWithNumberAndCallMode(const std::string& number,
                                                                                      int32_t mode) {
    auto screen = std::make_shared<CallViewController>(number, mode);
    HangupCommercialManager::instance().asyncAskCommercialWithCallingNumber(PhoneNumber::getCNnormalNumberOf(number));
    return screen;
}

CallViewController::CallViewController(const std::string& number, int32_t mode)
    : FennickViewController(PageView::Own), number_(FormatPhoneNumber::formatPhoneNumber(number)), callMode_(mode) {
    // When the formatter gives nothing for the input, the raw text is kept so that there is still
    // a number to show and dial.
    if (number_.empty()) number_ = number;
}

CallViewController::~CallViewController() {
    platform::Application::sharedApplication().setStatusBarStyle(static_cast<platform::StatusBarStyle>(statusStyle_));
    // Covers a screen released without a hang-up, for example one popped by closeView. Nothing
    // called from the destructor may use self(): shared_from_this() no longer works once
    // destruction has begun.
    if (!hasHangup_ && (request_ != 0 || !backCallRequest_.expired())) hangupEngine();
    // Cleared only when it was this screen (a later screen's stays).
    if (!VoipSystemCallInteract::hasSystemCallDelegate()) VoipSystemCallInteract::setSystemCallDelegate({});
    setMakingCall(this, false);
    stopTicker();
    TimerTickerManager::removeDelegate(*this);
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    if (proximityOn_) platform::AudioSession::setProximityMonitoringEnabled(false);
}

bool CallViewController::isMakingCall() {
    platform::checkOnMainThread("CallViewController::isMakingCall");
    return g_makingCall != nullptr;
}

// Needs the screen to be owned by a shared_ptr already, so it cannot be called from the
// constructor.
std::shared_ptr<CallViewController> CallViewController::self() {
    return std::static_pointer_cast<CallViewController>(shared_from_this());
}

void CallViewController::loadView() {
    FennickViewController::loadView();
    view()->setFrame(platform::Screen::mainScreen().bounds());
}

void CallViewController::viewDidLoad() {
    platform::ViewController::viewDidLoad();
    auto host = view();
    const double W = screenWidth();
    const double H = screenHeight();
    const double T = headerBarTopOffset();
    scaleRatio_ = W / 360.0;
    // The back swipe is off while this screen shows, so a stray swipe cannot pop it in the middle
    // of a call; viewWillDisappear turns it on again for the other pages.
    if (auto navigation = navigationController())
        if (auto gesture = navigation->interactivePopGestureRecognizer()) gesture->setEnabled(false);

    backgroundView_ = std::make_shared<platform::ImageView>(platform::Rect{0, 0, W, H});
    host->addSubview(backgroundView_);
    snowGenerator_ = SnowGenerator::initWithHolderView(host);
    auto bg = snowGenerator_->pelhamPushBg();
    // The decoded background is kept by the skin manager: every call shows it.
    backgroundView_->setImage(bg ? bg
                                 : ZVDialerResourceManager::sharedManager().getCachedImageByName("outgoing_bg@2x.png"));

    callHeaderDisplay_ = CallHeaderView::initWithFrame({0, 0, W, T + 45});
    host->addSubview(callHeaderDisplay_);
    double y = T + 45;
    double d = 230;
    // Short screens get a smaller circle placed 10 higher. With W = 320, H = 480 and T = 20, y is
    // 55, d is 200 × 320 / 360 ≈ 178 and the bottom margin m is 5; with W = 360, H = 640 and the
    // same T they are 65, 230 and 20.
    if (H < 500) {
        d = 200;
        y -= 10;
    }
    d *= scaleRatio_;
    callProceedingDisplay_ = CallProceedingDisplay::initWithHostViewAndDisplayArea(host, {(W - d) / 2, y, d, d});
    y += d;
    const double m = H > 500 ? 20 : 25 - T;
    functionButtonView_ = CallFunctionButtons::initWithHostViewAndDelegate(host, self());
    const auto size = functionButtonView_->size();
    functionButtonView_->setFrame({0, H - size.height - m, size.width, size.height});
    // The state lines take whatever height is left between the circle and the buttons, so the
    // button panel has to exist and report its size first.
    callStateDisplay_ =
        CallStateDisplay::initWithHolderViewAndDisplayArea(host, {(W - d) / 2, y, d, H - y - m - size.height});
    auto& app = platform::Application::sharedApplication();
    // Saved before it is changed; the destructor gives this style back.
    statusStyle_ = static_cast<int>(app.statusBarStyle());
    app.setStatusBarStyle(platform::StatusBarStyle::LightContent);
    // Has to come last: startCall writes to the header, the circle, the state lines and the
    // buttons without checking them for null.
    startCall();
}

void CallViewController::viewWillDisappear(bool animated) {
    if (auto navigation = navigationController())
        if (auto gesture = navigation->interactivePopGestureRecognizer()) gesture->setEnabled(true);
    platform::ViewController::viewWillDisappear(animated);
}

// --- Start

void CallViewController::startCall() {
    // The per-call state is reset here and not only in the member initialisers because doBackCall
    // runs startCall a second time on the same screen. hasHangup_ in particular must return to
    // false, as ending the free call has just set it. pressBackCall_ is left alone, since
    // doBackCall sets it for this start.
    enableSpeaker_ = mute_ = false;
    remainingMinutes_ = originalMinutes_ = -1;
    isConnected_ = isPal_ = decidedPal_ = ringingAccpet_ = serverConnected_ = isBackCall_ = false;
    alreadyGetDefaultCallInfo_ = isCallModeSet_ = hasHangup_ = hasReceivedSwitchC2P_ = false;
    isSystemCallComing_ = keyboardShown_ = false;
    tick_ = 0;
    ratio_ = 0;
    errorCode_ = errorHangupStamp_ = 0;
    minuteMinus_ = 10;
    setScreenClosed(false);
    startTime_ = platform::Clock::now();

    // For an outgoing call this is only a first guess from the member list, so decidedPal_ stays
    // false. An incoming call counts as a pal call from the start.
    isPal_ = ZuviMembersManager::isNumberRegistered(number_) == 1;
    if (callMode_ == VOIPCall::kModeIncoming) isPal_ = decidedPal_ = isCallModeSet_ = true;

    promotion_.clear();
    getTaskBonus();

    callStateDisplay_->setNumberAndCallMode(number_, callMode_);
    callProceedingDisplay_->proceedingWithCallMode(callMode_);
    functionButtonView_->setAlpha(0);
    callHeaderDisplay_->clearDisplay();

    DialerUsageRecord::recordpathValues("EV_VOIP_CALL", platform::Value::Dictionary{{"count", platform::Value(1)}});
    ZVAnalyticManager::sharedManager()->logEvent("EV_VOIP_CALL");

    auto me = self();
    VoipSystemCallInteract::setSystemCallDelegate(me);
    switch (callMode_) {
    case VOIPCall::kModeCallBack:
        engine().backCall(number_, me);
        // Remembered so that hangupEngine can tell this screen's request from a later one. The
        // pointer is weak, so the screen does not keep the request alive.
        backCallRequest_ = VoipBackCall::current();
        displayCallBackMode();
        CallRingUtil::playBackCallConnectingTone(pressBackCall_);
        break;
    case VOIPCall::kModeOutgoing:
        request_ = engine().call(number_, me);
        functionButtonView_->setType(CallFunctionButtons::kTypeFreeCall);
        animateShowFunctionButtons();
        if (Reachability::network() < 5) callHeaderDisplay_->showNeedCellularData();
        break;
    default:
        // The call already exists and is ringing, so only its id is taken. The buttons appear at
        // once, without the fade, so that the call can be answered immediately.
        request_ = engine().incomingRequest();
        functionButtonView_->setType(CallFunctionButtons::kTypeIncoming);
        functionButtonView_->setAlpha(1);
        CallRingUtil::playIncomingRingTone();
        break;
    }
    // Shown for a stored balance of 4 but not of 5, and not for pals or incoming calls.
    if (callMode_ != VOIPCall::kModeIncoming && !isPal_ &&
        UserDefaultsCatalogue::read(UserDefaultsCatalogue::kVoipBalance) < 5)
        callHeaderDisplay_->showFreeGoingOut();

    // A switch to call-back does not clear the mark in between, because doBackCall ends the free
    // call through hangupEngine alone; isMakingCall stays true throughout.
    setMakingCall(this, true);
    // The calling screens' shared count-up, from 0, one step every 0.1 s.
    TimerTickerManager::startTimerTickerUpWithTicker(me, 0);
    platform::AudioSession::setProximityMonitoringEnabled(true);
    proximityOn_ = true;
}

void CallViewController::getTaskBonus() {
    // Captures nothing of the screen, so a bonus that arrives after the call has ended can still
    // be announced. Without a scheduler the notice is dropped.
    auto notify = [](const std::string& text, int task) {
        auto scheduler = AppContext::get().notificationScheduler();
        if (!scheduler) return;
        scheduler->scheduleBackgroundNotification(ZVTaskGetBonusNotification::notification(text, task));
    };
    TaskBonusManager().getTaskBonus(
        7,
        [notify](int bonus, const TaskBonusResultInfo&) {
            notify("感谢您用Zuvi打电话，赠送流量" + std::to_string(bonus) + "MB已到账", 7);
        },
        nullptr, false);
    // The second bonus is asked for only outside China. Its amount is divided by 60 for the text,
    // dropping the remainder: 600 reads as 10 minutes, 90 as 1.
    if (!FunctionUtilityNet::isInChina()) {
        TaskBonusManager().getTaskBonus(
            28,
            [notify](int bonus, const TaskBonusResultInfo&) {
                notify("出国用Zuvi电话免费打回国，送您" + std::to_string(bonus / 60) + "分钟通话时长", 28);
            },
            nullptr, false);
    }
}

void CallViewController::displayCallBackMode() {
    functionButtonView_->setType(CallFunctionButtons::kTypeBackCall);
    callHeaderDisplay_->showRoamingFee();
    animateShowFunctionButtons();
}

void CallViewController::animateShowFunctionButtons() {
    // Held weakly so that the animation does not keep the panel alive after the screen is gone.
    std::weak_ptr<platform::View> buttons = functionButtonView_;
    platform::View::animateWithDuration(1.0, [buttons] {
        if (auto b = buttons.lock()) b->setAlpha(1);
    });
}

// --- Ticker

void CallViewController::onTimerTicker(int t) {
    // t counts steps of 0.1 s, so this block runs once a second while connected. tick_ is shown
    // before it is raised, so the display starts at 0.
    if (isConnected_ && t % 10 == 0) {
        callStateDisplay_->showTicker(tick_);
        // Starting from minuteMinus_ = 10, the deduction points are talk seconds 10, 70, 130 and
        // so on. minuteMinus_ moves on even when nothing is deducted.
        if (decidedPal_ && !isPal_ && tick_ == minuteMinus_) {
            // An unknown balance (−1) is neither deducted nor later stored.
            if (ratio_ < 0 && remainingMinutes_ >= 0) {
                // ratio_ is negative, so adding it lowers the balance. The cast drops the fraction
                // and max stops at 0: with a ratio of −1.5, 5 minutes become 3, then 1, then 0.
                remainingMinutes_ = std::max(0, static_cast<int>(remainingMinutes_ + ratio_ * 1.0));
                callProceedingDisplay_->showRemainingMinutes(remainingMinutes_);
            }
            minuteMinus_ += 60;
        }
        if (tick_ > 0 && tick_ % 3 == 0) exchangeStateDisplay();
        ++tick_;
    }
    if (t % 5 == 0) callProceedingDisplay_->animateIndicator();
    if (t % 20 == 0) snowGenerator_->startSnow();
    if (t == 100) callingExceedTenSeconds();
    if (t > 0 && t % 100 == 0) engine().checkCallState();
    // The banner first moves on after 2 s, then at 5 s, 10 s, 15 s and so on.
    if (t == 20 || (t > 0 && t % 50 == 0)) callHeaderDisplay_->displayNext();
    // 0 means no compensation request is pending. askErrorCompensate sets 1, so the limit of 20 is
    // reached after 19 steps, about 1.9 s, and the call then ends without waiting for the reply.
    if (errorHangupStamp_ > 0 && ++errorHangupStamp_ >= 20) afterErrorCompasateAsk();
}

void CallViewController::callingExceedTenSeconds() {
    // The hint is for an outgoing call or call-back that has neither rung nor connected ten
    // seconds after its start.
    if (!isConnected_ && !g_screenClosed && !ringingAccpet_ && callMode_ != VOIPCall::kModeIncoming)
        callStateDisplay_->showHardTrying();
}

void CallViewController::exchangeStateDisplay() {
    callProceedingDisplay_->checkExchangeDisplayPromotionWithRemainingMinu(remainingMinutes_);
}

void CallViewController::stopTicker() { TimerTickerManager::setTimerTickerUpStop(*this); }

// --- Buttons

void CallViewController::onHangupButtonPressed() {
    // A second press, or one that comes after the other side or an error has ended the call, must
    // not push another after-call page.
    if (hasHangup_) return;
    if (isConnected_) {
        hangupAfterAccept();
    } else {
        meHangupBeforeAccept();
    }
}

void CallViewController::onMuteButtonPressed() {
    mute_ = !mute_;
    engine().mute(mute_);
}

void CallViewController::onSpeakerButtonPressed() {
    enableSpeaker_ = !enableSpeaker_;
    engine().speaker(enableSpeaker_);
}

// Does not hang up by itself; once the popped screen is released, its destructor ends a request
// that is still held.
void CallViewController::onCloseButtonPressed() {
    CallRingUtil::stop();
    closeView();
}

void CallViewController::onKeyButtonPressed() {
    keyboardShown_ = !keyboardShown_;
    if (keyboardShown_) {
        showKeyboard();
    } else {
        hideKeyboard();
    }
}

void CallViewController::onAccpetButtonPressed() {
    engine().accept();
    // Called directly, so the screen switches to the connected state at once instead of waiting
    // for the engine's event.
    onConnected();
    functionButtonView_->setType(CallFunctionButtons::kTypeFreeCall);
    animateShowFunctionButtons();
    if (callMode_ == VOIPCall::kModeIncoming) CallRingUtil::stop();
}

void CallViewController::onKeyPressed(const std::string& key) {
    // Once the call counts as a call-back, key presses are not passed to the free-call engine.
    if (isBackCall_) return;
    engine().sendDTMF(key);
}

// Leaves keyboardShown_ as it is; onKeyButtonPressed flips the flag before choosing between this
// and hideKeyboard, so a direct call puts the two out of step.
void CallViewController::showKeyboard() {
    callProceedingDisplay_->hideDisplay();
    callStateDisplay_->hideDisplay();
    functionButtonView_->hideFirstLineFunctionButtons();
    // Built on first use and reused afterwards, which is why hideKeyboard checks it for null.
    if (!callKeyboardDisplay_)
        callKeyboardDisplay_ = CallKeyboardDisplay::initWithHolderViewAndDelegate(view(), self());
    callKeyboardDisplay_->showDisplay();
}

void CallViewController::hideKeyboard() {
    callProceedingDisplay_->showDisplay();
    callStateDisplay_->showDisplay();
    functionButtonView_->showFirstLineFunctionButtons();
    if (callKeyboardDisplay_) callKeyboardDisplay_->hideDisplay();
}

void CallViewController::closeView() {
    if (g_screenClosed) return;
    auto navigation = AppContext::get().navigationController();
    // Popping takes away whatever page is on top, so it is done only when that page is this
    // screen.
    if (!navigation || navigation->topViewController().get() != this) return;
    navigation->popViewController(true);
    setScreenClosed(true);
}

void CallViewController::inviteThePerson() {
    auto share = VoipShareView::initWithFrame(view()->bounds());
    share->setFromWhere("call_view");
    const std::string normal = PhoneNumber::getCNnormalNumberOf(number_);
    // A mainland mobile number in this form is "+86" followed by 11 digits beginning with 1, 14
    // characters in all. For other numbers the share view opens without a recipient.
    if (normal.size() == 14 && normal.rfind("+861", 0) == 0) share->setMsgPhone(normal);
    view()->addSubview(share);
}

// --- Switching a free call to a call-back

void CallViewController::onBackCallButtonPressed() {
    const bool roaming = MagicUltis::instance()->getRoaming() || !FunctionUtilityNet::isInChina();
    // The alert may outlive the screen, so its handler holds a weak pointer and does nothing once
    // the screen is gone.
    std::weak_ptr<CallViewController> weak = self();
    if (roaming) {
        DefaultUIAlertViewHandler::showAlertView(
            std::string("当前处于漫游状态。因手机套餐不同，运营商可能会收取漫游费用。继续回拨么？"), std::nullopt,
            std::string("取消"), std::string("继续"),
            [weak] {
                auto screen = weak.lock();
                if (!screen) return;
                if (!UserDefaultsCatalogue::read(UserDefaultsCatalogue::kVoipCallbackWizardShown)) {
                    screen->pushWizard(true);
                } else {
                    screen->doBackCall();
                }
            },
            nullptr);
        return;
    }
    // The wizard is shown only until its flag is stored; after that the button switches to
    // call-back directly.
    if (!UserDefaultsCatalogue::read(UserDefaultsCatalogue::kVoipCallbackWizardShown)) {
        pushWizard(false);
    } else {
        doBackCall();
    }
}

void CallViewController::pushWizard(bool popFirst) {
    auto keep = self();
    auto navigation = AppContext::get().navigationController();
    setScreenClosed(true);
    if (!navigation) return;
    auto wizard = CallbackWizardViewController::instanceWithNumber(number_);
    UserDefaultsCatalogue::write(UserDefaultsCatalogue::kVoipCallbackWizardShown, true);
    if (popFirst) {
        navigation->popViewController(false);
        navigation->pushViewController(wizard, true);
        return;
    }
    // Noted before the push, because afterwards the wizard itself is on top. The page below is
    // removed so that going back from the wizard does not lead to the ended call.
    auto top = navigation->topViewController();
    navigation->pushViewController(wizard, true);
    if (top && top != wizard) navigation->removeViewController(top);
    // The free call ends without an after-call page: the wizard takes its place.
    hasHangup_ = true;
    hangupPrepareOnData();
}

void CallViewController::doBackCall() {
    // The order matters: hangupEngine picks what to end by callMode_, so it must run before the
    // mode changes, or the free call would be left running. startCall comes last, since it starts
    // by the new mode and clears the hasHangup_ just set.
    hangupEngine();
    stopTicker();
    callMode_ = VOIPCall::kModeCallBack;
    pressBackCall_ = true;
    startCall();
}

// --- Hang-up

void CallViewController::hangupEngine() {
    if (callMode_ == VOIPCall::kModeCallBack) {
        // The call-back client holds one current request. It is ended only if it is still the one
        // this screen started, so a newer request is left untouched.
        auto mine = backCallRequest_.lock();
        if (mine && VoipBackCall::current() == mine) engine().backCallHangup();
        backCallRequest_.reset();
    } else if (request_ != 0) {
        // The id is zeroed before the engine is called, so a repeated hang-up, or one from the
        // destructor, sends nothing more.
        engine().hangup(std::exchange(request_, 0));
    }
    hasHangup_ = true;
}

void CallViewController::hangupPrepareOnData() {
    // Pal calls use no minutes, so they leave the stored balance as it was.
    if (remainingMinutes_ >= 0 && !isPal_)
        UserDefaultsCatalogue::write(UserDefaultsCatalogue::kVoipBalance, remainingMinutes_);
    // Cleared before the engine is told, so code that runs during the hang-up already sees
    // isMakingCall as false for this screen.
    setMakingCall(this, false);
    hangupEngine();
    if (callMode_ == VOIPCall::kModeIncoming) CallRingUtil::stop();
    stopTicker();
}

void CallViewController::meHangupBeforeAccept() {
    hangupPrepare();
    CallRingUtil::stop();
}

void CallViewController::heHangupBeforeAccept() {
    hangupPrepare();
    // Unlike meHangupBeforeAccept, this stops only the incoming ring; a tone playing on an
    // outgoing call or call-back is left to play on.
    if (callMode_ == VOIPCall::kModeIncoming) CallRingUtil::stop();
}

void CallViewController::hangupAfterAccept() { hangupPrepare(); }

void CallViewController::errorHangup() { hangupPrepare(); }

HangupModel CallViewController::hangupModel() const {
    HangupModel m;
    // As long as it is not decided whether the other side is a pal, the record says it is.
    m.isPal = decidedPal_ ? isPal_ : true;
    // Counts the once-a-second steps, not exact time. With 2.5 s of talk, connecting at step 13
    // and ending at 38 gives 2 (steps 20 and 30), while connecting at 19 and ending at 44 gives 3
    // (20, 30 and 40).
    m.callDur = tick_;
    m.errorCode = errorCode_;
    m.isIncomingCall = callMode_ == VOIPCall::kModeIncoming;
    m.remainMinute = remainingMinutes_;
    m.number = number_;
    m.startTime = static_cast<int64_t>(startTime_);
    m.errorCompansate = errorCompansate_;
    m.isBackCall = callMode_ == VOIPCall::kModeCallBack || isBackCall_;
    m.usingNewBackCallMode = callMode_ == VOIPCall::kModeCallBack;
    return m;
}

void CallViewController::hangupPrepare() {
    // Removing the screen from the navigation stack below may drop its last other owner; this
    // keeps it alive until the function returns.
    auto keep = self();
    callProceedingDisplay_->stop();
    snowGenerator_->stopSnow();
    hangupPrepareOnData();
    if (callMode_ == VOIPCall::kModeIncoming && Reachability::network() < 5 &&
        !UserDefaultsCatalogue::read(UserDefaultsCatalogue::kVoipCellDataAcceptingRemind)) {
        // Stored before the alert appears, so the question is put only once, whatever the answer.
        // One answer turns the setting off; the other has an empty handler and changes nothing.
        UserDefaultsCatalogue::write(UserDefaultsCatalogue::kVoipCellDataAcceptingRemind, true);
        DefaultUIAlertViewHandler::showAlertView(
            std::string("是否允许Zuvi电话使用手机流量接听电话，以获得高清免费体验？（可在免费电话设置中更改选项）"),
            std::nullopt, std::string("不允许"), std::string("允许"), [] {},
            [] {
                AppSettingsModel::appSettings()->setSettingValueForKey(platform::Value(false),
                                                                       UserDefaultsCatalogue::kVoipEnableCellData.name);
            });
    }
    auto page = HangupController::initWithHanupModel(hangupModel());
    auto navigation = AppContext::get().navigationController();
    // Without a navigation controller the call has still been ended and stored; only the
    // after-call page is left out.
    if (!navigation) return;
    navigation->setDelegate(page);
    navigation->pushViewController(page, true);
    // Removed after the push, so the after-call page takes this screen's place and going back does
    // not return to a finished call.
    navigation->removeViewController(keep);
    setScreenClosed(true);
}

// --- Error compensation

bool CallViewController::isTimeMeet() {
    auto stored = UserDefaultsCatalogue::read(UserDefaultsCatalogue::kErrorHangupCompsateSuccessDate);
    if (!stored) return true;
    // Calendar dates of the device's calendar: a success on the 31st allows the 1st.
    const auto zone = platform::TimeZone::device();
    // Compares the starts of the days, not elapsed hours: after a success at 23:50 the next one is
    // allowed 20 minutes later, at 00:10, but after one at 00:10 not before midnight.
    return platform::Calendar::startOfDay(platform::Clock::now(), zone) > platform::Calendar::startOfDay(*stored, zone);
}

void CallViewController::askErrorCompensate() {
    // Starts the time-out counted in onTimerTicker. The reply and the time-out both lead to
    // afterErrorCompasateAsk, and whichever comes first ends the call.
    errorHangupStamp_ = 1;
    std::weak_ptr<CallViewController> weak = self();
    TaskBonusManager().getTaskBonus(
        50,
        [weak](int bonus, const TaskBonusResultInfo& info) {
            auto screen = weak.lock();
            if (!screen) return;
            // Whole minutes from the granted amount, so 300 gives 5. Set before
            // afterErrorCompasateAsk, because that builds the record that carries it to the
            // after-call page.
            screen->errorCompansate_ = bonus / 60;
            screen->checkSetDate(&info);
            screen->afterErrorCompasateAsk();
        },
        [weak](int, const TaskBonusResultInfo* info) {
            auto screen = weak.lock();
            if (!screen) return;
            screen->checkSetDate(info);
            screen->afterErrorCompasateAsk();
        },
        false);
}

// Also used for failed requests, whose info may be null. A reply saying the task is finished, for
// today or altogether, stores the current time, and isTimeMeet then answers false for the rest of
// the day.
void CallViewController::checkSetDate(const TaskBonusResultInfo* info) {
    if (info && (info->todayFinish || info->finish))
        UserDefaultsCatalogue::write(UserDefaultsCatalogue::kErrorHangupCompsateSuccessDate, platform::Clock::now());
}

std::string CallViewController::maintenancePageUrl() {
    return AppConfiguration::makerSiteUrl() + "/s/voip_503/503.html";
}

void CallViewController::afterErrorCompasateAsk() {
    // Back to 0 so that the ticker's time-out does not fire after a reply.
    errorHangupStamp_ = 0;
    // A reply that arrives after the time-out, or after the user has hung up, stops here and opens
    // no second page.
    if (hasHangup_) return;
    const auto error = FreeCallErrors::fromCode(errorCode_);
    if (error == FreeCallError::ServerMaintenance) {
        auto keep = self();
        // The maintenance page stands in for the after-call page, so hangupPrepare is skipped, but
        // the balance, the making-call mark, the request and the ticker must still be settled.
        hangupPrepareOnData();
        auto page = std::make_shared<HandlerWebViewController>();
        page->setUrl_string(maintenancePageUrl());
        page->setHeader_title("服务器维护中");
        auto navigation = AppContext::get().navigationController();
        if (!navigation) return;
        navigation->pushViewController(page, true);
        navigation->removeViewController(keep);
        setScreenClosed(true);
        return;
    }
    // A code that matches no known error plays no tone and simply ends the call. Outside incoming
    // mode errorHangup does not stop tones, so this one plays on over the after-call page.
    if (error && FreeCallErrors::playsShortTone(*error)) CallRingUtil::playDuTone();
    errorHangup();
}
