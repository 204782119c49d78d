// Call control of the free-call engine: placing a call through the registered account,
// mapping the service's answers to the call's progress or an error code, taking and
// answering incoming calls, hanging up, and the call's log.
#include <algorithm>
#include <atomic>
#include <cctype>
#include <memory>
#include <utility>

#include "app/foundation/BuildInfo.h"
#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/foundation/settings/AppSettingsModel.h"
#include "app/calllog/CallLog.h"
#include "app/calllog/CallLogDataModel.h"
#include "app/net/CalderFeatureExecutor.h"
#include "app/net/Reachability.h"
#include "app/account/ui/relogin/DefaultLoginController.h"
#include "app/account/ui/relogin/LoginController.h"
#include "app/voip/FreeCallScreensClient.h"
#include "app/voip/VOIPCall.h"
#include "app/uikit/media/FennickSystemService.h"
#include "app/uikit/DefaultUIAlertViewHandler.h"
#include "app/net/FunctionUtilityNet.h"
#include "app/uikit/AppContext.h"
#include "app/web/LocalStorage.h"
#include "app/net/ScheduleInternetVisit.h"
#include "app/numbers/PhoneNumber.h"
#include "app/voip/CallStateChangeDelegate.h"
#include "app/voip/EdgeSelector.h"
#include "app/voip/FreeCallError.h"
#include "app/voip/PJSIPManager.h"
#include "app/voip/PJSIPManagerInternal.h"
#include "app/voip/VoipSystemCallInteract.h"
#include "app/voip/VoipUtils.h"
#include "platform/base/Mutex.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Queue.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/NavigationController.h"
#include "platform/media/SoundDevice.h"
#include "platform/sip/MediaSession.h"
#include "platform/sip/SipCallAgent.h"
#include "platform/sip/SipQueue.h"

namespace {

// SIP queue only.
struct CallState {
    // Holding a value is what marks the call as up. setCallInProgress(true) stores an empty text
    // and still counts as a call, so test has_value and not the text.
    std::optional<std::string> callee;  // set exactly while a call is in progress
    bool incoming = false;
    bool answered = false;
    // Set by a response whose reason text is not empty, or by the far side's hang-up.
    // onDisconnected then ends the call quietly instead of reporting a media error, and
    // checkCallState stops looking for a missing SIP answer.
    bool reasonSeen = false;
    // Set when the service answers with call mode "back". From then on the ringing, switching,
    // connected and disconnected messages to the delegate are held back, as are the vibrations,
    // and the watchdog picks the call-back error code.
    bool serverCallBack = false;
    // Decides which code the watchdog reports when packets stop: NoRtpToPhone when set, NoRtp
    // otherwise.
    bool switchedToPhone = false;
    double callStart = 0;
    double answeredAt = 0;
    std::string serverCallId;
    std::string pendingOffer;  // an incoming call's offer until it is answered
    bool accepting = false;    // an incoming call's relayed address is being taken
    bool speakerOn = false;
    bool muted = false;
    int lastReceived = 0;  // packets received at the previous watchdog run
    // Keeps "EARLY|" to one entry in statusFlow however many provisional responses arrive.
    bool earlySeen = false;
    std::optional<PJSIPManager::CallAttributes> attrs;  // outgoing calls only
    // Taken from g_generationSeq, which starts handing out 1, while hangupInner puts this back to
    // 0. Work started for an earlier call therefore finds a different value and drops its result.
    uint64_t generation = 0;                            // which call this is, for work that comes back later
    uint64_t request = 0;                               // the request the call belongs to
    std::unique_ptr<platform::MediaSession> media;
    // The far side's voice as the sequence buffer counted it: copied when the stream
    // ends and when a re-INVITE comes; the answer to BYE reads these, never a stream.
    struct LossCounts {
        int received = 0;
        int lost = 0;
    };
    // Takes precedence over streamCounts in the BYE answer. It survives hangupInner and is cleared
    // by newCallCounts when the next call begins.
    std::optional<LossCounts> reinviteCounts;  // the latest re-INVITE's
    std::optional<LossCounts> streamCounts;    // at the stream's end
    // Lets get_rev_pkt_num still write the statistics lines after the session is gone, for example
    // when answering a BYE has already ended the stream before hangupInner runs.
    std::optional<platform::MediaStats> lastStats;
};
// No lock protects this. Code on the main thread reaches it by posting to the SIP queue, and what
// other threads need to read is mirrored in the atomics and the guarded variables below.
CallState g_call;
std::atomic<uint64_t> g_generationSeq{0};

// Raised on the SIP queue when a call is set up or comes in, and lowered by hangupInner. It is
// atomic because `call` and writeRemainingCallLog read it without waiting for that queue.
std::atomic<bool> g_inCall{false};
// One sequence numbers both outgoing and incoming calls, so an id names a single call whichever
// way it went.
std::atomic<uint64_t> g_requestSeq{0};
// Written on the main thread before any work is queued and cleared by a hang-up. setUp and
// edgeReady compare their own id with it, which is how a call that was cancelled before it began
// is stopped although g_call knows nothing of it yet.
std::atomic<uint64_t> g_wantedRequest{0};  // the one outgoing request not yet hung up
std::atomic<uint64_t> g_lastRequest{0};    // the latest outgoing or incoming request

// Held for short reads and writes and released before a delegate is called or the main thread is
// waited for. Keep it so: a delegate may call back into methods that take this lock.
platform::Mutex g_mutex;
// Weak, so the engine does not keep a closed calling screen alive. Once the screen is gone, lock()
// gives null and the message is skipped.
std::weak_ptr<CallStateChangeDelegate> g_delegate GUARDED_BY(g_mutex);
std::string g_incomingNumber GUARDED_BY(g_mutex);
double g_incomingStart GUARDED_BY(g_mutex) = 0;
bool g_callInProgress GUARDED_BY(g_mutex) = false;  // mirrors g_call.callee for other threads
int g_lastCallEndCode GUARDED_BY(g_mutex) = 0;
std::shared_ptr<platform::SoundDevice> g_device GUARDED_BY(g_mutex);
std::atomic<bool> g_speakerOn{false};

// Gives out a strong reference, so the delegate cannot be destroyed while a message to it is
// running, even if dropDelegate runs meanwhile.
std::shared_ptr<CallStateChangeDelegate> delegate() {
    platform::MutexLock lock(g_mutex);
    return g_delegate.lock();
}

void dropDelegate() {
    platform::MutexLock lock(g_mutex);
    g_delegate.reset();
}

// Delegate messages go out synchronously on the main thread.
void tell(const std::function<void(CallStateChangeDelegate&)>& message) {
    // The calling queue blocks here until the main thread has run the message. This works because
    // the main thread does not wait for the SIP queue; making it wait anywhere would let the two
    // block each other.
    platform::runOnMainAndWait([&] {
        if (auto d = delegate()) message(*d);
    });
}

// Call code sets the callee through here, not directly, so that g_callInProgress changes with it.
// A direct assignment would leave callInProgress() answering for the previous state.
void setCallee(std::optional<std::string> number) {
    g_call.callee = std::move(number);
    platform::MutexLock lock(g_mutex);
    g_callInProgress = g_call.callee.has_value();
}

// Brings reason texts to the form the comparisons use: "Session Progress" becomes
// "sessionprogress".
std::string lowerNoSpaces(const std::string& s) {
    std::string out;
    for (char c : s)
        if (c != ' ') out += char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The line that starts with `name` (anywhere in the text), up to its line end.
std::string lineOf(const std::string& text, const std::string& name) {
    // The match is case-sensitive and is not tied to the start of a line. A missing name gives an
    // empty text, which splitSpaces turns into one empty part, so callers' checks on the number of
    // parts fail as intended.
    size_t at = text.find(name);
    if (at == std::string::npos) return "";
    size_t end = text.find("\r\n", at);
    return text.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

// Each single space separates, so two spaces in a row give an empty part between them and an empty
// text gives one empty part. "CSeq: 102 INVITE" gives three parts, with the method at index 2.
std::vector<std::string> splitSpaces(const std::string& s) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t sp = s.find(' ', start);
        parts.push_back(s.substr(start, sp == std::string::npos ? std::string::npos : sp - start));
        if (sp == std::string::npos) break;
        start = sp + 1;
    }
    return parts;
}

// Turns the stored text into the codec's form, where the first number is a switch that is on for
// exactly 1. The defaults 1, 7, 5 become {true, 7, 5}. It also logs which source was used, so the
// call log shows the settings of that call.
platform::FecParams fecParams() {
    const std::string config = UserDefaultsCatalogue::read(UserDefaultsCatalogue::kVoipConfigString).value_or("");
    FecSettings f = PJSIPManager::fecSettingsFrom(config);
    PJSIPManager::storeLog(f.fromConfig ? "using voip fec config: " + config : "using voip default fec config");
    return {f.first == 1, f.second, f.third};
}

long long nowMs() { return static_cast<long long>(platform::Clock::now() * 1000.0); }

// Does nothing without a record. Incoming calls have none, so shared code can call this without
// asking which way the call went.
void record(const std::string& key, platform::Value value) {
    if (g_call.attrs) (*g_call.attrs)[key] = std::move(value);
}

// Builds the flow fields step by step. An answered call can end up with a statusFlow of
// "CALLING|EARLY|CONFIRMED|DISCONNCTD|". A missing or non-text value counts as empty, so the first
// append creates the field.
void appendRecord(const std::string& key, const std::string& text) {
    if (!g_call.attrs) return;
    auto& v = (*g_call.attrs)[key];
    v = (v.isString() ? v.stringValue() : std::string()) + text;
}

// Takes out every plus sign, not just a leading one.
std::string withoutPlus(std::string number) {
    number.erase(std::remove(number.begin(), number.end(), '+'), number.end());
    return number;
}

// The first fields of an outgoing call's record.
void recordNormalCallAttrs(const std::string& normalCallee) {
    // Must come first: record and formatCallId write into this dictionary and do nothing while it
    // is absent. emplace also discards what an earlier call may have left.
    g_call.attrs.emplace();
    // Called for its effect on the record, where it sets caller, callee and callId; the returned
    // id is not needed. The start time is cut to whole seconds before scaling, so 1000.7 s gives
    // 1000000 ms. onResponse later replaces callId with the service's own.
    PJSIPManager::formatCallId(
        UserDefaultsCatalogue::read(UserDefaultsCatalogue::kVoipRegisterAccountName).value_or(std::string()),
        normalCallee, static_cast<long long>(g_call.callStart) * 1000);
    std::string network = FunctionUtilityNet::networkType();
    record("callType", 0);
    record("channel", "010100");
    record("ver", BuildInfo::kBuildNumber);
    record("imei", "");
    record("mac", "");
    record("networkName", network);
    record("networkType", network == "wifi" ? -1 : 0);
    record("wifiBssid", FunctionUtilityNet::currentWifiBase());
    record("callC2X", 0);
    record("isAnswered", 0);
    // The stored city counts while it is under three days old (stored in milliseconds).
    auto city = LocalStorage::getItemWithKey(UserDefaultsCatalogue::kNativeParamCity.name);
    const auto cityTime = LocalStorage::readTimeMs(UserDefaultsCatalogue::kNativeParamCityCacheTime).value_or(0);
    // The stored time is in milliseconds and callStart in seconds, hence the division. Without a
    // stored time the 0 puts the city at 1970, far past the limit of 259200 s (3 × 86400), so it
    // is left out. A negative age, from a time stamp ahead of the clock, is refused too.
    double age = g_call.callStart - static_cast<double>(cityTime) / 1000.0;
    if (city.isString() && !city.stringValue().empty() && age >= 0 && age < 259200) record("city", city.stringValue());
    record("longitude", LocalStorage::getItemWithKey(UserDefaultsCatalogue::kLongitude.name).doubleValue());
    record("latitude", LocalStorage::getItemWithKey(UserDefaultsCatalogue::kLatitude.name).doubleValue());
    record("lastState", "before invite");
    record("platform", "i");
}

void endCallLog(int duration) {
    // The open buffer is the condition for both uploads: without one, the attribute record is not
    // handed on here either.
    if (!PJSIPManager::hasCallLog()) return;
    PJSIPManager::storeLog("call duration: " + std::to_string(duration));
    PJSIPManager::storeLog("--end iOS call--");
    std::string log = PJSIPManager::takeCallLog();
    VoipUtils::uploadCallLog(log);
    if (g_call.attrs) {
        // Moved out and reset before the upload, so the record is sent once and later record()
        // calls find nothing to write to.
        auto attrs = std::move(*g_call.attrs);
        g_call.attrs.reset();
        VoipUtils::uploadCallStat(attrs);
    }
}

void hangupInner();

using MediaPtr = std::unique_ptr<platform::MediaSession>;

// A session's relay allocation is given back away from the SIP queue (bounded, but the
// relay may be silent).
void disposeMedia(MediaPtr media) {
    // Stops the session at once on the caller's queue, then lets its destructor run on a global
    // queue. The shared holder is there because a std::function must be copyable, which a lambda
    // holding a unique_ptr is not.
    if (!media) return;
    media->stop();
    auto held = std::make_shared<MediaPtr>(std::move(media));
    platform::Queue::global()->async([held] { held->reset(); });
}

// Takes a relayed address for `media` off the SIP queue, then goes on with it on the SIP
// queue while the same call is still up; a call that ended meanwhile lets it go.
void allocateRelay(MediaPtr media, std::function<void(MediaPtr, bool allocated)> then) {
    // Read here, on the SIP queue, and carried along as a plain number. Reading g_call from the
    // global queue would race with the call's own changes.
    uint64_t generation = g_call.generation;
    auto relay = PJSIPManagerInternal::route().relay;
    auto held = std::make_shared<MediaPtr>(std::move(media));
    platform::Queue::global()->async([held, relay, generation, then = std::move(then)] {
        // May take a while, so it runs where blocking does not hold up SIP traffic. Failure is not
        // handled here: `ok` is passed on and `then` reports it.
        bool ok = (*held)->allocate(relay);
        PJSIPManager::get_queue().async([held, ok, generation, then] {
            // The callee test catches a call that ended, and the generation test one that ended
            // and was followed by another. Without the second, the old session would be installed
            // into the new call.
            if (!g_call.callee || g_call.generation != generation) {
                disposeMedia(std::move(*held));
                return;
            }
            then(std::move(*held), ok);
        });
    });
}

// A new call starts with no counts of an earlier one.
void newCallCounts() {
    // The counts outlive hangupInner on purpose, for a BYE answered late, so they have to be
    // cleared when the next call starts.
    g_call.reinviteCounts.reset();
    g_call.streamCounts.reset();
    g_call.lastStats.reset();
}

// Ends the call's stream: its statistics lines go to the log, its counts stay with the
// call, and the session is let go.
void endMedia() {
    // Makes a second call harmless. That matters because answering a BYE and hangupInner both end
    // the stream, and whichever comes second must keep the counts already taken.
    if (!g_call.media) return;
    auto s = g_call.media->finish();
    PJSIPManager::storeLog("rtp received: " + std::to_string(s.received) + ", expected: " + std::to_string(s.expected) +
                           ", repaired: " + std::to_string(s.repaired));
    // Copied before the session is disposed of, since byeAnswerHeaders may ask for them when the
    // session no longer exists.
    g_call.streamCounts = CallState::LossCounts{s.seqTotal, s.seqLost};
    g_call.lastStats = s;
    disposeMedia(std::move(g_call.media));
}

void startMedia(const std::string& remoteSdp) {
    // Set before start, so that lines the session writes while starting reach the call log as
    // well.
    if (g_call.media) g_call.media->onLog = [](const std::string& line) { PJSIPManager::storeLog(line); };
    // A missing session and a failed start end the same way: showErrorAlert hangs up, which clears
    // the callee. Callers therefore check g_call.callee before going on to onConfirmed.
    if (!g_call.media || !g_call.media->start(remoteSdp)) {
        PJSIPManager::storeLog("media start failed");
        PJSIPManager::showErrorAlert(FreeCallErrors::code(FreeCallError::MediaInitError));
        return;
    }
    g_call.media->startPacing(PJSIPManager::get_queue());
}

void onConfirmed() {
    // Confirming twice would restart the connected time and repeat the delegate message, so only
    // the first one counts.
    if (g_call.answered) return;
    g_call.answered = true;
    g_call.answeredAt = platform::Clock::now();
    PJSIPManager::storeLog("CONFIRMED|");
    appendRecord("statusFlow", "CONFIRMED|");
    record("lastState", "talking");
    record("talkStart", platform::Clock::now() * 1000.0);
    record("isAnswered", 1);
    // For a call-back the record and the log are still written, but the screen is not told and the
    // phone does not vibrate.
    if (g_call.serverCallBack) return;
    bool vibrate = false;
    // The setting is asked for in the same trip to the main thread as the delegate message, which
    // saves a second wait.
    platform::runOnMainAndWait([&] {
        if (auto d = delegate()) d->onConnected();
        vibrate = PJSIPManager::wantsVibration(PJSIPManager::CallVibration::OnConnect);
    });
    if (!vibrate) return;
    // The device is let go while the phone vibrates, then taken back with its route.
    if (g_call.media) g_call.media->setDeviceReleased(true);
    FennickSystemService::playVibrate();
    if (g_call.media) g_call.media->setDeviceReleased(false);
    PJSIPManager::setAudioCategory();
}

// The call ended on the far side or failed without a reason that says more.
void onDisconnected() {
    appendRecord("statusFlow", "DISCONNCTD|");
    // Only an answered call gets a finish time; one that failed while ringing has no talk to end.
    if (g_call.answered) record("finishTime", nowMs());
    PJSIPManager::storeLog("hangup call for disconnected");
    // A reason already seen, or an incoming call, means the end is explained and a plain hang-up
    // is enough. An outgoing call that drops without one is shown to the user as a media error.
    if (g_call.reasonSeen || g_call.incoming) {
        hangupInner();
    } else {
        PJSIPManager::storeLog("MEDIA_INIT_ERROR for do not got any sip message but a disconnected signal");
        PJSIPManager::showErrorAlert(FreeCallErrors::code(FreeCallError::MediaInitError));
    }
}

// The service no longer knows the account: the user is asked to log in again and is
// logged out here.
void askToLogInAgain() {
    // Queued without waiting, so the SIP queue goes on while the prompt is up. onResponse hangs up
    // before calling this, so the call is already over when the user sees it.
    platform::Queue::main()->async([] {
        VOIPCall::needToRegisterAgainWithOkBlockCancelBlock(
            [] { LoginController::checkLoginWithDelegate(DefaultLoginController::withOrigin("call_reloagin")); },
            nullptr);
        LoginController::removeLoginDefaultKeys();
    });
}

void onResponse(const platform::SipCallAgent::Response& r) {
    // Responses can still arrive after the hang-up. They are dropped here, so they neither change
    // the record nor reach a delegate.
    if (!g_call.callee || g_call.incoming) return;
    auto info = PJSIPManager::parceSipMessage(r.message);
    if (!info["code"].empty()) {
        std::string raw = r.reason;
        raw.erase(std::remove(raw.begin(), raw.end(), ' '), raw.end());
        appendRecord("infoFlow", raw + "|");
    }
    // The first Call-ID seen stays for the whole call. hangupInner needs it to report the
    // connected seconds, and clears it for the next call.
    if (g_call.serverCallId.empty() && !info["callId"].empty()) {
        g_call.serverCallId = info["callId"];
        record("callId", g_call.serverCallId);
    }
    // This reference stays valid although info[...] below may add keys, because inserting into a
    // std::map does not move its existing elements.
    const std::string& reason = info["reason"];
    PJSIPManager::storeLog("pjsip reason: " + reason);
    PJSIPManager::storeLog("pjsip code: " + info["code"]);
    if (!reason.empty()) {
        g_call.reasonSeen = true;
        record("finalBev", reason);
    }
    if (info["callMode"] == "back") g_call.serverCallBack = true;
    // Handled before errorForReason, because it needs the new login as well as the hang-up.
    if (reason == "authenticationfailed") {
        hangupInner();
        askToLogInAgain();
        return;
    }
    // Three ways on: 0 hangs up quietly, a positive value is an error code to report, and -1 lets
    // the branches below decide from the message itself. The first two end the call and must
    // return, since nothing after them may touch its state.
    int outcome = PJSIPManager::errorForReason(reason, info["code"], platform::Clock::now() - g_call.callStart);
    if (outcome == PJSIPManager::kHangUp) {
        hangupInner();
        return;
    }
    if (outcome > 0) {
        if (outcome == FreeCallErrors::code(FreeCallError::Unknown)) {
            PJSIPManager::storeLog("hangup call for unknown error reason: " + reason);
            PJSIPManager::storeLog("unknown pjsip reason: " + reason + " and code: " + info["code"]);
        }
        PJSIPManager::showErrorAlert(outcome);
        return;
    }
    // One branch runs per response, and the order decides which: call information first, then the
    // call mode, then the reason, and the bare status last.
    if (!info["type"].empty()) {
        VoipUtils::CallInfo bonus;
        for (const char* k : {"type", "balance", "promotion", "registered", "ratio"}) bonus[k] = info[k];
        tell([&](CallStateChangeDelegate& d) { d.onCallStateInfo(bonus); });
    } else if (!info["callMode"].empty()) {
        std::string mode = info["callMode"];
        record("lastState", "before ringing");
        tell([&](CallStateChangeDelegate& d) { d.onCallModeSet(mode); });
        if (reason == "switchingtoc2p") {
            record("callC2X", 1);
            g_call.switchedToPhone = true;
            if (!g_call.serverCallBack) tell([](CallStateChangeDelegate& d) { d.onSwitchingToC2P(); });
        }
    } else if (reason == "switchingtoc2p") {
        g_call.switchedToPhone = true;
        if (!g_call.serverCallBack) tell([](CallStateChangeDelegate& d) { d.onSwitchingToC2P(); });
    } else if (reason == "ringing" || reason == "sessionprogress") {
        if (!g_call.serverCallBack) {
            record("lastState", "ringring");
            tell([](CallStateChangeDelegate& d) { d.onRinging(); });
        }
    } else if (r.status >= 300) {
        // Reached by a final failure that errorForReason let pass. If "Busy Here" with code 486
        // gets no outcome from the shared table, it comes here, reasonSeen is already true, and
        // onDisconnected hangs up without an error.
        onDisconnected();
    } else if (r.status > 100 && r.status < 200 && !g_call.earlySeen) {
        g_call.earlySeen = true;
        appendRecord("statusFlow", "EARLY|");
    }
}

void sendInvite(const std::string& target, MediaPtr media, bool allocated) {
    auto* agent = PJSIPManagerInternal::callAgent();
    // Handed to the call before the checks below, so that on failure the hang-up inside
    // showErrorAlert ends and disposes of the session like that of any other call.
    g_call.media = std::move(media);
    if (!allocated || !agent) {
        PJSIPManager::storeLog("making call error");
        PJSIPManager::showErrorAlert(FreeCallErrors::code(FreeCallError::InviteFailed));
        return;
    }
    const auto& route = PJSIPManagerInternal::route();
    // Set before the INVITE goes out, so that the first answer finds its handler.
    agent->onResponse = onResponse;
    agent->invite(
        target, route.accountUri, g_call.media->localSdp(),
        [](int status, const std::string& answer) {
            // The answer may come after the user hung up, and starting media then would leave a
            // session running without a call.
            if (!g_call.callee || g_call.incoming) return;
            // Only success is handled here. Provisional answers and refusals are dealt with in
            // onResponse.
            if (status >= 200 && status < 300) {
                startMedia(answer);
                // startMedia may have failed and hung up, in which case the callee is gone and the
                // call must not be marked as answered.
                if (g_call.callee) onConfirmed();
            }
        },
        {{"X-Fennick-Client-Env", VoipUtils::getVoipEnvironmentString()}}, route.proxyUri);
    record("inviteStart", nowMs());
    appendRecord("statusFlow", "CALLING|");
    PJSIPManager::storeLog("pjsip invite send");
}

void callInner() {
    if (!g_call.callee) return;
    auto* agent = PJSIPManagerInternal::callAgent();
    std::string normal = PhoneNumber::getCNnormalNumberOf(*g_call.callee);
    // A number that cannot be normalised is dialled as it was given.
    if (normal.empty()) normal = *g_call.callee;
    // The number also picks the host: one starting "+861" goes to its regNN group, another to
    // "phone", both under the service domain.
    std::string target = "sip:" + normal + "@" + PJSIPManager::getGroup(normal) + "." + PJSIPManager::serviceDomain();
    if (g_call.attrs && !g_call.attrs->count("callee")) record("callee", withoutPlus(normal));
    if (!agent) {
        PJSIPManager::storeLog("making call error");
        PJSIPManager::showErrorAlert(FreeCallErrors::code(FreeCallError::InviteFailed));
        return;
    }
    // The caller takes the controlling role and acceptIncomingCall the controlled one. The two
    // ends need opposite roles for choosing the connection's addresses.
    auto media = std::make_unique<platform::MediaSession>(PJSIPManager::soundDevice(),
                                                          platform::MediaSession::Role::Controlling, fecParams());
    allocateRelay(std::move(media),
                  [target](MediaPtr media, bool allocated) { sendInvite(target, std::move(media), allocated); });
}

void edgeReady(uint64_t request, int status, const std::string& report) {
    // Choosing an edge takes time, so three things may have changed: the call ended, an incoming
    // call took its place, or the user hung up this request. Each makes the result worthless.
    if (!g_call.callee || g_call.incoming || g_wantedRequest != request) return;
    PJSIPManager::storeLog(report);
    // 2 ends the call with NoEdgeServer. 1 is a warning to the delegate and the call goes on with
    // the current host.
    if (status == 2) {
        PJSIPManager::storeLog("choose edge failed when making call");
        PJSIPManager::showErrorAlert(FreeCallErrors::code(FreeCallError::NoEdgeServer));
        return;
    }
    if (status == 1) {
        if (auto d = delegate()) d->notifyEdgeNotStable();
    }
    std::string edge;
    // The selector is read on the main thread, where prepareEdge also ran, and the host is copied
    // out for use on this queue.
    platform::runOnMainAndWait([&] { edge = EdgeSelector::instance().currentHost(); });
    record("edge", edge);
    // The account is set up again only if the host changed. It must happen before callInner, so
    // that the INVITE goes out through the edge just chosen.
    if (PJSIPManager::configuredEdgeHost() != edge) PJSIPManager::configAccount();
    callInner();
}

void setUp(uint64_t request, const std::string& number, std::shared_ptr<CallStateChangeDelegate> listener) {
    // The request may have waited behind other work on the queue. After a hang-up or a newer call
    // the ids differ and nothing of this one begins.
    if (g_wantedRequest != request) return;  // hung up before it began
    {
        platform::MutexLock lock(g_mutex);
        // Stored before the stack is started, so that a failed start can already reach the
        // delegate with its error code.
        g_delegate = listener;
    }
    if (!PJSIPManager::isInit()) {
        PJSIPManager::initInner();
        if (!PJSIPManager::isInit()) return;  // 3002 was reported
    } else {
        PJSIPManager::setInitialValues();
    }
    g_inCall = true;
    g_call.incoming = false;
    g_call.generation = ++g_generationSeq;
    g_call.request = request;
    newCallCounts();
    setCallee(number);
    // Must precede recordNormalCallAttrs, which builds the call id and judges the age of the
    // stored city from it. onResponse also measures the seconds since the start from here.
    g_call.callStart = platform::Clock::now();
    // Opened before the first storeLog of the call, because lines written without a buffer are
    // dropped.
    PJSIPManager::beginCallLog();
    {
        std::string normal = PhoneNumber::getCNnormalNumberOf(number);
        recordNormalCallAttrs(normal.empty() ? number : normal);
    }
    PJSIPManager::storeLog("--start iOS outgoing call--");
    platform::runOnMainAndWait([request] {
        EdgeSelector::instance().prepareEdge([request](int status, const std::string& report) {
            // Brings the selector's answer back to the SIP queue, the one place where g_call may
            // be touched.
            PJSIPManager::get_queue().async([=] { edgeReady(request, status, report); });
        });
    });
}

void hangupInner() {
    // Ending a call twice is harmless. Errors, the far side's BYE and the user's hang-up may all
    // arrive for the same call, and the first one does the work.
    if (!g_call.callee) return;
    // Cleared before anything else, so that whatever the steps below set off finds no call in
    // progress and returns.
    setCallee(std::nullopt);
    // Depends on `answered` and not on the callee, so it still works here. A call that was not
    // answered gives -1.
    int duration = PJSIPManager::get_call_duration();
    // Called for the lines and record fields it writes, so it must come before endCallLog takes
    // the log and the record away.
    PJSIPManager::get_rev_pkt_num(true);
    PJSIPManager::storeLog("hangupInner call");
    if (auto* agent = PJSIPManagerInternal::callAgent()) agent->hangUp();
    endMedia();
    // Needs the Call-ID and the direction, so it has to stay above the lines that clear them.
    // Seconds are cut to whole numbers: a call connected for 0.8 s gives 0 and is not reported.
    if (!g_call.serverCallId.empty() && !g_call.incoming && duration > 0)
        PJSIPManager::reportDurationToServer(g_call.serverCallId, duration);
    g_call.lastReceived = 0;
    g_call.muted = false;
    g_call.earlySeen = false;
    g_call.serverCallId.clear();
    g_call.pendingOffer.clear();
    g_call.accepting = false;
    // Makes relay work still under way for this call fail its generation check in allocateRelay.
    g_call.generation = 0;
    g_call.request = 0;
    g_inCall = false;
    g_call.incoming = false;
    {
        platform::MutexLock lock(g_mutex);
        g_incomingNumber.clear();
    }
    // Not from inside the agent's own callback: the stack goes on the next turn.
    if (PJSIPManagerInternal::takeDestroyAfterHangup())
        PJSIPManager::get_queue().async([] { PJSIPManager::destroyInner(); });
    FennickSystemService::stopLoopVibrate();
    // Copied on the SIP queue, so that the block on the main thread does not read g_call.
    bool callBack = g_call.serverCallBack;
    // The call's media is gone by now, so the device is already let go.
    platform::runOnMainAndWait([&] {
        // A call-back gets no disconnected message and no vibration. The calling screens' client
        // hears of the end in both cases.
        if (!callBack) {
            if (auto d = delegate()) d->onDisconected();
            if (PJSIPManager::wantsVibration(PJSIPManager::CallVibration::OnDisconnect))
                FennickSystemService::playVibrate();
        }
        dropDelegate();
        platform::Client<FreeCallScreensClient>::get().callEnded(duration);
    });
    // Last, because it takes the log: a line stored after this would miss the uploaded text.
    endCallLog(duration);
}

void onIncoming(const platform::SipCallAgent::Incoming& call) {
    auto* agent = PJSIPManagerInternal::callAgent();
    // One call at a time: a second caller is turned away with 480 and the call that is up stays
    // untouched.
    if (g_call.callee) {
        agent->reject(480);
        return;
    }
    bool cellData = UserDefaultsCatalogue::read(UserDefaultsCatalogue::kVoipEnableCellData);
    if (!cellData && Reachability::network() < 5) return;  // left unanswered
    g_inCall = true;
    PJSIPManager::setInitialValues();
    g_call.incoming = true;
    g_call.generation = ++g_generationSeq;
    // Drawn from the same sequence as outgoing requests, so hangupRequest can end an incoming call
    // by its id too.
    g_call.request = ++g_requestSeq;
    g_lastRequest = g_call.request;
    newCallCounts();
    PJSIPManager::storeLog("--start iOS incoming call--");
    std::string number = PJSIPManager::callerNumberFrom(call.fromUri);
    setCallee(number);
    // Kept until the user answers. acceptIncomingCall takes an empty offer as nothing to answer,
    // so this is stored before the phone rings.
    g_call.pendingOffer = call.offer;
    PJSIPManager::storeLog("Incoming call from " + number);
    {
        platform::MutexLock lock(g_mutex);
        g_incomingNumber = number;
        g_incomingStart = platform::Clock::now();
    }
    agent->ring();
    // The calling screen (or its notification) and the pending call record.
    platform::runOnMain([number] {
        VOIPCall::onIncomingCall(number);
        CallLog::addPendingCallLog(CallLogDataModel::initWithPersonIdPhoneNumberCallTypeDurationLoadExtraInfo(
            -1, number, CallLogDataModel::kIncoming, 0, false));
    });
}

}  // namespace

// Joins a SIP agent to the call state here. The handler for responses is set in sendInvite
// instead, just before an INVITE is sent.
void PJSIPManagerInternal::attachCallAgent(platform::SipCallAgent& agent) {
    agent.onIncomingCall = onIncoming;
    agent.onRemoteHangup = [] {
        if (!g_call.callee) return;
        // Keeps onDisconnected from taking an ordinary goodbye for a media failure.
        g_call.reasonSeen = true;  // the far side said so
        onDisconnected();
    };
    // How much of the far side's voice arrived, for the service's call quality: the
    // counts of the latest re-INVITE, else those of the stream, which the BYE ends.
    agent.byeAnswerHeaders = [] {
        platform::SipCallAgent::Headers headers;
        // Without a re-INVITE the stream has to end first to give its counts. If hangupInner has
        // already ended it, this does nothing and the counts stored then are used, so both orders
        // give a result.
        if (!g_call.reinviteCounts) endMedia();
        auto counts = g_call.reinviteCounts ? g_call.reinviteCounts : g_call.streamCounts;
        if (!counts) {
            PJSIPManager::storeLog("no stream counts for the BYE answer");
            return headers;
        }
        // Guards the division: with nothing received no quality header is sent.
        if (counts->received > 0) {
            // Loss in thousandths of the packets counted: 12 lost with 600 counted gives 12 × 1000
            // / 600 = 20, sent as "loss=20". The wider type keeps the multiplication from
            // overflowing an int.
            long long loss = static_cast<long long>(counts->lost) * 1000 / counts->received;
            headers.emplace_back("X-Call-Quality", "loss=" + std::to_string(loss));
        }
        return headers;
    };
    // A re-INVITE keeps the call and its media; the counts so far are kept for the BYE.
    agent.onReinvite = [](const std::string&) -> std::string {
        // Without a call or a session there is no description to offer, so the answer is empty.
        if (!g_call.callee || !g_call.media) return "";
        auto st = g_call.media->stats();
        g_call.reinviteCounts = CallState::LossCounts{st.seqTotal, st.seqLost};
        PJSIPManager::storeLog("re-INVITE: counts kept, received " + std::to_string(st.seqTotal) + ", lost " +
                               std::to_string(st.seqLost));
        return g_call.media->localSdp();
    };
}

// Puts the call state back for a fresh start. The sound device and the sequences are kept: ids go
// on counting, so work queued before the reset cannot match a later call.
void PJSIPManagerInternal::resetCalls() {
    g_call = CallState();
    g_inCall = false;
    g_wantedRequest = 0;
    platform::MutexLock lock(g_mutex);
    g_delegate.reset();
    g_incomingNumber.clear();
    g_callInProgress = false;
    g_lastCallEndCode = 0;
    g_speakerOn = false;
}

bool PJSIPManager::call(const std::string& number, std::shared_ptr<CallStateChangeDelegate> listener) {
    if (number.empty()) return false;
    if (VoipSystemCallInteract::hasCellularCall()) {
        DefaultUIAlertViewHandler::showAlertView(std::string(), platform::L("voip_in_cellular_call"));
        return false;
    }
    if (g_inCall) {
        DefaultUIAlertViewHandler::showAlertView(platform::L("voip_previous_call_not_ended"), std::nullopt);
        if (auto navigation = AppContext::get().navigationController()) navigation->popViewController(true);
        g_inCall = false;
        storeLog("is in call, return");
        return false;
    }
    // The id exists before any work is queued, so a hang-up right after this call can already
    // cancel it. Returning true means the request was accepted; later failures reach the listener
    // as error codes.
    uint64_t request = ++g_requestSeq;
    g_wantedRequest = request;
    g_lastRequest = request;
    get_queue().async([request, number, listener] { setUp(request, number, listener); });
    return true;
}

void PJSIPManager::hangup() {
    dropDelegate();
    // Cancels a request whose setUp has not run yet; the queued block below deals with a call that
    // is already up.
    g_wantedRequest = 0;
    storeLog("setting callStateDelegate nil");
    get_queue().async([] {
        if (!g_call.callee) return;
        // Dropped a second time because setUp may have stored its listener between the first drop
        // and this block. The user ended the call and should not hear of it again.
        dropDelegate();
        storeLog("hangup call for User press hangup");
        hangupInner();
    });
}

uint64_t PJSIPManager::lastCallRequest() { return g_lastRequest; }

void PJSIPManager::hangupRequest(uint64_t request) {
    if (request == 0) return;
    // Not begun yet: it never will.
    uint64_t wanted = request;
    // Clears the wanted request only if it is still this one, so a later call is left alone. The
    // copy is needed because a failed exchange overwrites its first argument with the current
    // value.
    g_wantedRequest.compare_exchange_strong(wanted, 0);
    get_queue().async([request] {
        if (!g_call.callee || g_call.request != request) return;
        dropDelegate();
        storeLog("hangup call for User press hangup");
        hangupInner();
    });
}

bool PJSIPManager::acceptIncomingCall() {
    {
        platform::MutexLock lock(g_mutex);
        // The number stands for a call that can be answered. Returning true means the answer was
        // queued; the block checks again, because the caller may have given up by then.
        if (g_incomingNumber.empty()) return false;
    }
    get_queue().async([] {
        auto* agent = PJSIPManagerInternal::callAgent();
        if (!g_call.callee || !g_call.incoming || g_call.pendingOffer.empty() || !agent || g_call.accepting) return;
        // The offer stays in place while the relayed address is being fetched, so without this
        // flag a second tap would start a second session.
        g_call.accepting = true;
        auto media = std::make_unique<platform::MediaSession>(soundDevice(), platform::MediaSession::Role::Controlled,
                                                              fecParams());
        allocateRelay(std::move(media), [](MediaPtr media, bool allocated) {
            auto* agent = PJSIPManagerInternal::callAgent();
            g_call.media = std::move(media);
            // The session already belongs to the call here, so the hang-up that follows the error
            // disposes of it.
            if (!allocated || !agent || !agent->answer(g_call.media->localSdp())) {
                showErrorAlert(FreeCallErrors::code(FreeCallError::InviteFailed));
                return;
            }
            // Takes the offer out and leaves an empty one, so the call cannot be answered a second
            // time. startMedia works on the text taken out, which a hang-up in between cannot
            // clear.
            startMedia(std::exchange(g_call.pendingOffer, std::string()));
            if (g_call.callee) onConfirmed();
        });
    });
    return true;
}

bool PJSIPManager::declineIncomingCall() {
    {
        platform::MutexLock lock(g_mutex);
        if (g_incomingNumber.empty()) return false;
    }
    get_queue().async([] {
        // Asked on the queue, so an outgoing call is not ended by mistake if the incoming one has
        // gone meanwhile.
        if (g_call.incoming) hangupInner();
    });
    return true;
}

std::string PJSIPManager::inComingCallNumber() {
    platform::MutexLock lock(g_mutex);
    // After a minute the number is treated as stale although it is still stored; at exactly 60 s
    // it is still returned.
    if (g_incomingNumber.empty() || platform::Clock::now() - g_incomingStart > 60) return "";
    return g_incomingNumber;
}

void PJSIPManager::setCallStateDelegate(std::shared_ptr<CallStateChangeDelegate> listener) {
    platform::MutexLock lock(g_mutex);
    g_delegate = listener;
}

// Records the code, tells the delegate and hangs up, in that order. With no call up, as when the
// stack fails to start, the hang-up does nothing but the code is still stored and delivered.
void PJSIPManager::showErrorAlert(int code) {
    storeLog("show error alert: " + std::to_string(code));
    // Must come before the hang-up, which hands the attribute record on.
    recordFinalBehave(code);
    PJSIPManagerInternal::recordError(code);
    {
        platform::MutexLock lock(g_mutex);
        g_lastCallEndCode = code;
    }
    platform::runOnMainAndWait([code] {
        if (auto d = delegate()) d->onCallErrorWithCode(code);
        // Dropped before hangupInner, so the delegate gets the error alone and not a disconnected
        // message after it.
        dropDelegate();
        // No SIP answer at all speaks against the chosen edge, so another one is picked for the
        // next call.
        if (code == FreeCallErrors::code(FreeCallError::NoSipAnswer) ||
            code == FreeCallErrors::code(FreeCallError::NoSipAnswerBackCall))
            EdgeSelector::instance().chooseNewEdge();
    });
    storeLog("hangup call for error code: " + std::to_string(code));
    hangupInner();
}

bool PJSIPManager::callInProgress() {
    platform::MutexLock lock(g_mutex);
    return g_callInProgress;
}

void PJSIPManager::setCallInProgress(bool inProgress) {
    get_queue().async([inProgress] { setCallee(inProgress ? std::optional<std::string>("") : std::nullopt); });
}

void PJSIPManager::setRingingForTesting(const std::string& number) {
    PJSIPManagerInternal::markStartedForTesting();
    platform::MutexLock lock(g_mutex);
    // Fills in the number and time only. acceptIncomingCall then returns true, but its queued work
    // finds no call and stops.
    g_incomingNumber = number;
    g_incomingStart = platform::Clock::now();
}

int PJSIPManager::lastCallEndCode() {
    platform::MutexLock lock(g_mutex);
    return g_lastCallEndCode;
}

// Clears what the last call left behind. hangupInner keeps `answered`, `reasonSeen` and the
// call-back flag, so this has to run before a new call uses them.
void PJSIPManager::setInitialValues() {
    g_call.switchedToPhone = false;
    g_call.serverCallBack = false;
    g_call.answered = false;
    g_call.reasonSeen = false;
    g_call.speakerOn = false;
    g_speakerOn = false;
    g_call.serverCallId.clear();
}

std::shared_ptr<platform::SoundDevice> PJSIPManager::soundDevice() {
    platform::MutexLock lock(g_mutex);
    // Made on first use. Setting a null device therefore brings back a default one at the next
    // call.
    if (!g_device) g_device = std::make_shared<platform::SoundDevice>();
    return g_device;
}

void PJSIPManager::setSoundDevice(std::shared_ptr<platform::SoundDevice> device) {
    platform::MutexLock lock(g_mutex);
    g_device = std::move(device);
}

PJSIPManager::SipInfo PJSIPManager::parceSipMessage(const std::string& message) {
    SipInfo info;
    // Every field is present from the start, so readers get an empty text and not a missing key.
    for (const char* k :
         {"type", "balance", "promotion", "registered", "ratio", "reason", "code", "msgType", "callMode", "callId"})
        info[k] = "";
    // A message of 20 bytes or fewer, or of 10000 or more, is not parsed and gives all fields
    // empty.
    if (message.size() <= 20 || message.size() >= 10000) return info;
    size_t eol = message.find("\r\n");
    auto first = splitSpaces(message.substr(0, eol));
    if (first.size() > 2 && first[0].rfind("SIP/", 0) == 0) {
        info["code"] = first[1];
        std::string reason;
        // Joins the words without spaces: "SIP/2.0 486 Busy Here" gives code "486" and "BusyHere",
        // which becomes "busyhere" at the end.
        for (size_t i = 2; i < first.size(); ++i) reason += first[i];
        info["reason"] = reason;
    }
    auto cseq = splitSpaces(lineOf(message, "CSeq:"));
    if (cseq.size() == 3) info["msgType"] = cseq[2];
    auto mode = splitSpaces(lineOf(message, "X-Call-Mode:"));
    if (mode.size() == 2) {
        info["callMode"] = mode[1];
        storeLog("call mode: " + mode[1]);
    }
    auto callId = splitSpaces(lineOf(message, "Call-ID:"));
    if (callId.size() > 1) info["callId"] = callId[1];
    if (auto bonus = VoipUtils::extractCallInfo(message))
        for (auto& [k, v] : *bonus) info[k] = v;
    info["reason"] = lowerNoSpaces(info["reason"]);
    return info;
}

int PJSIPManager::errorForReason(const std::string& reason, const std::string& code, double secondsSinceStart) {
    using FreeCallErrors::ReasonOutcome;
    // The shared table is asked first. Only when it gives neither a hang-up nor an error do the
    // code and the reason text decide below.
    const auto result = FreeCallErrors::forReason(FreeCallErrors::Path::Call, reason, secondsSinceStart);
    if (result.outcome == ReasonOutcome::HangUp) return kHangUp;
    if (result.outcome == ReasonOutcome::Error) return FreeCallErrors::code(result.error);
    // The empty test must stay first, since code[0] is read right after it. Provisional and
    // successful codes, 407, an empty reason and a busy line leave the call to its state; what
    // remains is an unknown error.
    if (code.empty() || code[0] == '2' || code[0] == '1' || code == "407" || reason.empty() || reason == "busyhere")
        return kGoOn;
    return FreeCallErrors::code(FreeCallError::Unknown);
}

std::string PJSIPManager::callerNumberFrom(const std::string& uri) {
    // Skips the scheme and a plus sign and takes the first run of digits.
    size_t b = uri.find_first_of("0123456789");
    if (b == std::string::npos) return "";
    size_t e = uri.find_first_not_of("0123456789", b);
    std::string digits = uri.substr(b, e == std::string::npos ? std::string::npos : e - b);
    // 13 digits are read as 86 and an 11-digit number: "8612345678901" becomes "12345678901".
    // Other lengths stay as they are.
    if (digits.size() == 13) digits = digits.substr(2);
    return digits;
}

void PJSIPManager::reportHangup(int durationSeconds) {
    platform::Client<FreeCallScreensClient>::get().callEnded(durationSeconds);
}

void PJSIPManager::reportDurationToServer(const std::string& serverCallId, int seconds) {
    // Sent from the service-request queue, so that ending a call does not wait for the network.
    CalderFeatureExecutor::getQueue()->async(
        [serverCallId, seconds] { (void)CalderFeatureExecutor::voipCallRewardWithCallId(serverCallId, seconds); });
}

bool PJSIPManager::wantsVibration(CallVibration moment) {
    auto settings = AppSettingsModel::appSettings();
    return moment == CallVibration::OnConnect ? settings->vibrate_when_connected()
                                              : settings->vibrate_when_disconnected();
}

void PJSIPManager::writeRemainingCallLog() {
    if (g_inCall) return;
    get_queue().async([] {
        // Asked again because a call may have begun between the first check and this block; its
        // log must not be taken away.
        if (g_inCall || !hasCallLog()) return;
        std::string log = takeCallLog();
        if (log.empty()) {
            beginCallLog();  // nothing to write: the buffer stays
            return;
        }
        // takeCallLog ends the buffer, so it is opened again here to let later lines be kept.
        beginCallLog();  // emptied, not dropped
        ScheduleInternetVisit::writeVoipLog(log);
    });
}

void PJSIPManager::checkCallState() {
    if (!callInProgress()) return;
    get_queue().async([] {
        if (!g_call.callee) return;
        int n = get_rev_pkt_num(false);
        // Stores the new count and yields the old one, so each run compares with the run before.
        // Counts of 0, 480, 480 pass the first comparison and fail at the third run.
        int last = std::exchange(g_call.lastReceived, n);
        auto fail = [](int code, const char* line) {
            storeLog(line);
            showErrorAlert(code);
        };
        // Packets had arrived by the previous run, so the question is whether more came since. At
        // 0 the lines below ask instead whether the service answered at all.
        if (last != 0) {
            if (n != last) return;
            if (g_call.switchedToPhone) {
                fail(FreeCallErrors::code(FreeCallError::NoRtpToPhone),
                     "NO_RTP_TIME_OUT_C2P for ten seconds did't receive any data");
            } else {
                fail(FreeCallErrors::code(FreeCallError::NoRtp),
                     "NO_RTP_TIME_OUT_C2C for ten seconds did't receive any data and is C2C call");
            }
            return;
        }
        // An answer with a reason shows that the service is there, and an incoming call waits for
        // no answer.
        if (g_call.reasonSeen || g_call.incoming) return;
        if (g_call.serverCallBack) {
            fail(FreeCallErrors::code(FreeCallError::NoSipAnswerBackCall),
                 "STATE_CALL_ERROR_BACK for long time no sip response and is back call");
        } else {
            fail(FreeCallErrors::code(FreeCallError::NoSipAnswer),
                 "STATE_CALL_ERROR_DIR for long time no sip response and is direct call");
        }
    });
}

void PJSIPManager::mute(bool muted) {
    get_queue().async([muted] {
        g_call.muted = muted;
        if (g_call.media) g_call.media->setMuted(muted);
    });
}

void PJSIPManager::setSpeakerEnabled(bool enabled) {
    g_speakerOn = enabled;
    // Acts on the device at once, so the switch is heard without waiting for the SIP queue.
    soundDevice()->setLoudspeaker(enabled);
    get_queue().async([enabled] { g_call.speakerOn = enabled; });
}

bool PJSIPManager::speakerEnabled() { return g_speakerOn; }

void PJSIPManager::setAudioCategory() {
    // Re-applies the loudspeaker when it is on; when it is off, the device's route is left alone.
    if (g_speakerOn) soundDevice()->setLoudspeaker(true);
}

void PJSIPManager::sendDTMF(const std::string& digit) {
    if (digit.size() != 1) return;
    get_queue().async([digit] {
        if (!g_call.callee || !g_call.media) return;
        bool sent = g_call.media->sendDtmf(digit[0]);
        // Logged as a status: 0 for sent, 1 for failed.
        storeLog("send dtmf result: " + std::to_string(sent ? 0 : 1));
    });
}

int PJSIPManager::get_call_duration() {
    if (!g_call.answered) return -1;
    // Cut to whole seconds: 61.9 s gives 61.
    return int(platform::Clock::now() - g_call.answeredAt);
}

void PJSIPManager::onSystemIncomingCall() {
    get_queue().async([] {
        // The SIP call itself goes on; just the sound device is given up, and
        // onSystemIncomingCallHangup takes it back.
        if (g_call.callee && !g_call.serverCallBack && g_call.media) g_call.media->setDeviceReleased(true);
    });
}

void PJSIPManager::onSystemIncomingCallHangup() {
    get_queue().async([] {
        if (g_call.callee && !g_call.serverCallBack && g_call.media) g_call.media->setDeviceReleased(false);
    });
}

void PJSIPManager::onSystemIncomingCallConnected() {
    get_queue().async([] {
        if (!g_call.callee) return;
        storeLog("hangup call for GSMCall interaction");
        hangupInner();
    });
}

// "+8611", "+8622" and 1000 give "8611_8622_1000". The fields are written only if a record is
// open, so without one the text is all the caller gets.
std::string PJSIPManager::formatCallId(const std::string& caller, const std::string& callee, long long milliseconds) {
    std::string id = withoutPlus(caller) + "_" + withoutPlus(callee) + "_" + std::to_string(milliseconds);
    record("caller", withoutPlus(caller));
    record("callee", withoutPlus(callee));
    record("callId", id);
    return id;
}

void PJSIPManager::recordFinalBehave(int code) {
    const char* text = nullptr;
    switch (code) {
    case FreeCallErrors::code(FreeCallError::NoRtp):
    case FreeCallErrors::code(FreeCallError::NoRtpToPhone): text = "No RTP Timeout!"; break;
    case FreeCallErrors::code(FreeCallError::NetworkChanged):
    case FreeCallErrors::code(FreeCallError::NoEdgeServer): text = "network disconnect"; break;
    case FreeCallErrors::code(FreeCallError::CantTouchTurn): text = "cant touch turn"; break;
    case FreeCallErrors::code(FreeCallError::StackFailure): text = "state core not ready"; break;
    // Other codes leave finalBev as it is, so the reason last received from the service stays in
    // the record.
    default: return;
    }
    record("finalBev", text);
}

int PJSIPManager::get_rev_pkt_num(bool write) {
    // The live session is preferred, and the figures kept at the stream's end serve once it is
    // gone.
    if (!g_call.media && !g_call.lastStats) return 0;
    auto st = g_call.media ? g_call.media->stats() : *g_call.lastStats;
    if (write) {
        // What the far side cannot report over receiver reports (its discards,
        // duplicates, reordering and loss periods of our stream) stays 0.
        auto five = [](const platform::MediaSpread& s) {
            return std::to_string(s.min) + "|" + std::to_string(s.mean) + "|" + std::to_string(s.max) + "|" +
                   std::to_string(s.last) + "|" + std::to_string(s.dev);
        };
        // More packets received than expected, say 1003 against 1000, would give a negative loss,
        // so it is held at 0.
        int lost = std::max(0, st.expected - st.received);
        storeLog("RxTotal=" + std::to_string(st.received) + ";RxLoss=" + std::to_string(lost) +
                 ";RxDiscard=" + std::to_string(st.discarded) + ";RxDup=" + std::to_string(st.duplicates) +
                 ";RxReorder=" + std::to_string(st.reordered) + ";RxLossPeriod=" + five(st.lossPeriod) +
                 ";RxJitterPeriod=" + five(st.jitter) + ";\n");
        storeLog("TxTotal=" + std::to_string(st.sent) + ";TxLoss=" + std::to_string(st.farLost) +
                 ";TxDiscard=0;TxDup=0;TxReorder=0;TxLossPeriod=0|0|0|0|0;TxJitterPeriod=" + five(st.farJitter) +
                 ";JufSize=" + std::to_string(st.bufferSizeMs) + ";JBufBurst=" + std::to_string(st.longestBurst) +
                 ";JbufPrefetch=" + std::to_string(st.prefetch) + ";JbufAvgBurst=" + std::to_string(st.meanBurst) +
                 ";;JbufLost=" + std::to_string(st.concealed) + "; ;JbufDiscard=" + std::to_string(st.discarded) +
                 ";JbufEmpty=" + std::to_string(st.empty) + ";JbufDelay=" + std::to_string(st.delay.min) + "|" +
                 std::to_string(st.delay.mean) + "|" + std::to_string(st.delay.max) + "|" +
                 std::to_string(st.delay.last) + ";\n");
        record("txTol", st.sent);
        record("txDis", 0);
        record("txDup", 0);
        record("txLoss", st.farLost);
        record("txRecorder", 0);
        record("rxTol", st.received);
        record("rxDis", st.discarded);
        record("rxDup", st.duplicates);
        record("rxLoss", lost);
        record("rxRecorder", st.reordered);
    }
    return st.received;
}
