// Call events: the pending call record's commit and the after-call work.
#include "app/calllog/CallLog.h"
#include "app/calling/ui/call/ZVCallActionController.h"
#include "app/rewards/ui/bonus/LumenShare.h"
#include "app/calling/ui/call/FreeCallServices.h"
#include "app/foundation/database/AdvancedCalllog.h"
#include "app/foundation/settings/AppSettingsModel.h"
#include "app/foundation/StartupState.h"
#include "platform/dispatch/Queue.h"
#include "platform/media/SystemSounds.h"
#include "platform/telephony/CallCenter.h"

namespace {

void vibrateIf(bool (AppSettingsModel::*setting)() const) {
    // The settings record belongs to the main thread.
    platform::runOnMain([setting] {
        if ((AppSettingsModel::appSettings().get()->*setting)())
            platform::SystemSounds::play(platform::kSystemSoundVibrate);
    });
}

}  // namespace

void ZVCallActionController::initializeCallCenter() {
    callCenter_ = std::make_unique<platform::CallCenter>();
    // The shared controller outlives its call centre.
    callCenter_->setCallEventHandler([this](const platform::CTCall& call) { onCallEvent(call); });
}

// Runs on the telephony thread.
void ZVCallActionController::onCallEvent(const platform::CTCall& call) {
    const std::string& now = call.callState;
    bool connected = false, ended = false, shareCheck = false, ourCall = false;
    {
        platform::MutexLock lock(callMutex_);
        const std::string prev = callStatus_;
        ourCall = callFromOurApp_;
        connected = prev == platform::CTCallStateDialing && now == platform::CTCallStateConnected;
        ended = (prev == platform::CTCallStateConnected || prev == platform::CTCallStateDialing) &&
                now == platform::CTCallStateDisconnected;
        if (ended) {
            shareCheck = callFromOurApp_;
            callFromOurApp_ = false;
        }
        callStatus_ = now;
    }
    if (connected) vibrateIf(&AppSettingsModel::vibrate_when_connected);
    if (ended) vibrateIf(&AppSettingsModel::vibrate_when_disconnected);
    if (shareCheck)
        platform::runOnMain([] { LumenShareMgr::instance().newLumenShare()->checkShareWithIsVoipCall(false); });

    if (!StartupState::isDataInitialized() || freeCallPlaced()) return;
    // Only a call the application handed to the dialler commits its record: a record
    // whose link was refused or never dialled is not written for somebody else's call.
    if (!ourCall) return;
    const bool systemHistory = AdvancedCalllog::isAccessCallDB();
    if ((now == platform::CTCallStateDialing && !systemHistory) ||
        (now == platform::CTCallStateDisconnected && systemHistory))
        CallLog::commitPendingCallLog();
}

void ZVCallActionController::onVoipCallHangupWithCallDur(int seconds) { CallLog::commitPendingLogWithCallDur(seconds); }
