// How the calling screen answers the engine's, the call-back client's and the cellular
// events of its call (all on the main thread).
#include <cstdlib>

#include "app/calling/ui/controls/CallHeaderView.h"
#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/calling/ui/displays/CallProceedingDisplay.h"
#include "app/calling/ui/displays/CallStateDisplay.h"
#include "app/calling/ui/hangup/CallViewController.h"
#include "app/foundation/usage/DialerUsageRecord.h"
#include "app/voip/FreeCallError.h"
#include "app/voip/VOIPCall.h"
#include "app/voip/ZuviMembersManager.h"
#include "platform/dispatch/Queue.h"

namespace {

// A boolean in text form: yes when the first character after blanks is Y, T or a digit 1-9.
bool textBoolValue(const std::string& text) {
    // Decides by the first character past the blanks, so " true" and "1" give yes while "01" and
    // "0" give no. Text that is empty or all blanks has no such character and gives no.
    const auto at = text.find_first_not_of(" \t\n");
    if (at == std::string::npos) return false;
    const char c = text[at];
    return c == 'y' || c == 'Y' || c == 't' || c == 'T' || (c >= '1' && c <= '9');
}

}  // namespace

void CallViewController::onServerConnected() {
    // Several callbacks below call this first, because whichever arrives first shows that the
    // server has answered. The flag keeps a later one from putting the query text back over a
    // newer display, and incoming calls make no such query.
    if (callMode_ == VOIPCall::kModeIncoming || serverConnected_) return;
    serverConnected_ = true;
    callProceedingDisplay_->showQueryZuvi();
}

// Both the engine's connection and the cellular one end here. isBackCall_ is read at this moment,
// so the call mode has to be settled before the connection for the record to carry it.
void CallViewController::recordCallSuccess() {
    DialerUsageRecord::recordpathValues(
        "EV_VOIP_CALL_SUCCESS",
        platform::Value::Dictionary{{"isIncoming", platform::Value(callMode_ == VOIPCall::kModeIncoming ? 1 : 0)},
                                    {"isBackCall", platform::Value(isBackCall_ ? 1 : 0)}});
}

// --- The engine

void CallViewController::onSwitchingToC2P() {
    onServerConnected();
    hasReceivedSwitchC2P_ = true;
}

void CallViewController::onRinging() {
    if (callMode_ == VOIPCall::kModeIncoming) return;
    onServerConnected();
    // onSysIncomingCall sets the same flag, so engine ringing after a cellular call-back has come
    // in changes nothing on the display.
    if (ringingAccpet_) return;
    ringingAccpet_ = true;
    if (!decidedPal_) callProceedingDisplay_->showPalNotDecide();
    // Ringing may be reported after the connection; the check keeps it from replacing the
    // connected display.
    if (!isConnected_) callProceedingDisplay_->showRinging();
}

void CallViewController::onConnected() {
    // A repeated report must not record the success twice.
    if (isConnected_) return;
    recordCallSuccess();
    isConnected_ = true;
    // An undecided number takes the else branch and is shown as a free call; minutes appear once
    // the number is known not to be a pal.
    if (decidedPal_ && !isPal_) {
        callProceedingDisplay_->showRemainingMinutes(remainingMinutes_);
    } else {
        callProceedingDisplay_->showFreeCallShouldHighlight(true);
    }
}

void CallViewController::onCallStateInfo(const std::optional<std::map<std::string, std::string>>& info) {
    if (callMode_ == VOIPCall::kModeIncoming) return;
    onServerConnected();
    // Even an empty answer counts as contact with the server, hence the call above this check.
    // Once an answer with a ratio has been taken, later ones are ignored.
    if (!info || alreadyGetDefaultCallInfo_) return;
    auto field = [&](const char* key) {
        auto it = info->find(key);
        return it == info->end() ? std::string() : it->second;
    };
    // An answer without a ratio is still used below but leaves the flag unset, so a fuller one can
    // replace it.
    if (const std::string ratio = field("ratio"); !ratio.empty()) {
        ratio_ = std::strtod(ratio.c_str(), nullptr);
        alreadyGetDefaultCallInfo_ = true;
    }
    const std::string balance = field("balance");
    // Whole minutes, rounded down: "150" gives 2, "59" gives 0, and a missing balance gives -1.
    // Just a positive result replaces remainingMinutes_.
    originalMinutes_ = balance.empty() ? -1 : static_cast<int>(std::strtol(balance.c_str(), nullptr, 10) / 60);
    if (originalMinutes_ > 0) remainingMinutes_ = originalMinutes_;
    callProceedingDisplay_->setOriginalMinute(originalMinutes_);
    promotion_ = field("promotion");
    callProceedingDisplay_->setPromotion(promotion_);
    // Without this field decidedPal_ and isPal_ keep their earlier values, and the steps below
    // work with those.
    if (const std::string registered = field("registered"); !registered.empty()) {
        decidedPal_ = true;
        isPal_ = textBoolValue(registered);
    }
    if (!isPal_) callHeaderDisplay_->chekToShowNumberHideWarning();
    callProceedingDisplay_->showQueryResultIsPalOrNot(isPal_);
    (void)ZuviMembersManager::insertNumberAndIfFennickUserAndIfRefreshNow(
        number_, isPal_, true);  // best effort: the list refreshes from the server again
    if (!isCallModeSet_) {
        if (callMode_ == VOIPCall::kModeCallBack) {
            onCallModeSet("back");
        } else {
            animateShowFunctionButtons();
        }
    }
    if (remainingMinutes_ < 5 && !isPal_) callHeaderDisplay_->showFreeGoingOut();
    // Read last because onCallModeSet("back") above may have set isBackCall_ a moment ago.
    if (isBackCall_) callProceedingDisplay_->showBackCallDecided();
}

void CallViewController::onDisconected() {
    if (hasHangup_) return;
    if (isConnected_) {
        hangupAfterAccept();
    } else {
        heHangupBeforeAccept();
    }
}

void CallViewController::onCallErrorWithCode(int code) {
    errorCode_ = code;
    const auto error = FreeCallErrors::fromCode(code);
    // A code that fromCode does not know yields no error value, so it skips both checks and goes
    // straight to afterErrorCompasateAsk.
    if (error && FreeCallErrors::offersBackCallGuide(*error))
        UserDefaultsCatalogue::write(UserDefaultsCatalogue::kVoipShouldGuideBackCall, true);
    if (error && FreeCallErrors::mayAskCompensation(*error) && isTimeMeet()) {
        askErrorCompensate();
    } else {
        afterErrorCompasateAsk();
    }
}

void CallViewController::onCallModeSet(const std::string& mode) {
    // The first mode reported wins. onBackCallTrying, onCallStateInfo and the engine may each
    // report one, and later reports are dropped.
    if (isCallModeSet_) return;
    onServerConnected();
    if (mode == "back") {
        isBackCall_ = true;
        if (callMode_ != VOIPCall::kModeCallBack) displayCallBackMode();
    } else {
        functionButtonView_->checkToShowBackCallGuide();
    }
    callProceedingDisplay_->setIsBackCall(isBackCall_);
    isCallModeSet_ = true;
}

void CallViewController::notifyEdgeNotStable() {
    // The engine may say so from its own queue.
    std::weak_ptr<CallViewController> weak = self();
    // The block holds the screen weakly, so a screen that is gone before the block runs is skipped
    // and not kept alive by the queue.
    platform::Queue::main()->async([weak] {
        if (auto screen = weak.lock()) screen->callHeaderDisplay_->showNetworkNotStable();
    });
}

// --- The call-back client

void CallViewController::onBackCallTrying() { onCallModeSet("back"); }

void CallViewController::onBackCallInfo(const std::optional<VoipUtils::CallInfo>& info) { onCallStateInfo(info); }

void CallViewController::onBackCallSuccess() { VoipBackCall::systemLog("on back call success"); }

void CallViewController::onBackCallFailWithError(int32_t code) { onCallErrorWithCode(code); }

// --- Cellular calls

void CallViewController::onSysIncomingCall() {
    // In call-back mode an incoming cellular call is taken to be the call-back itself; in other
    // modes it leaves this screen unchanged.
    if (!isBackCall_) return;
    ringingAccpet_ = true;
    callStateDisplay_->showSystemCallComing();
    isSystemCallComing_ = true;
    callProceedingDisplay_->showBackCall();
}

void CallViewController::onSysHangupCall() {
    if (!isBackCall_) return;
    onHangupButtonPressed();
}

void CallViewController::onSystemCallConnected() { recordCallSuccess(); }
