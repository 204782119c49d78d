// Call control of the free-call engine: placing a call through the registered account,
// mapping the service's answers to the call's progress or an error code, taking and
// answering incoming calls, hanging up, and the call's log.
#include <algorithm>
#include <atomic>
#include <cctype>
#include <memory>
#include <utility>

#include "app/net/Reachability.h"
#include "app/net/ScheduleInternetVisit.h"
#include "app/numbers/PhoneNumber.h"
#include "app/voip/CallStateChangeDelegate.h"
#include "app/voip/EdgeSelector.h"
#include "app/voip/PJSIPManager.h"
#include "app/voip/PJSIPManagerInternal.h"
#include "app/voip/VoipUtils.h"
#include "platform/base/Mutex.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Queue.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/SoundDevice.h"
#include "platform/sip/MediaSession.h"
#include "platform/sip/SipCallAgent.h"
#include "platform/sip/SipQueue.h"

namespace {

// SIP queue only.
struct CallState {
    std::optional<std::string> callee;  // set exactly while a call is in progress
    bool incoming = false;
    bool answered = false;
    bool reasonSeen = false;
    bool serverCallBack = false;
    bool switchedToPhone = false;
    double callStart = 0;
    double answeredAt = 0;
    std::string serverCallId;
    std::string pendingOffer;  // an incoming call's offer until it is answered
    std::unique_ptr<platform::MediaSession> media;
};
CallState g_call;

std::atomic<bool> g_inCall{false};
std::atomic<uint64_t> g_requestSeq{0};
std::atomic<uint64_t> g_wantedRequest{0};  // the one outgoing request not yet hung up

platform::Mutex g_mutex;
std::weak_ptr<CallStateChangeDelegate> g_delegate GUARDED_BY(g_mutex);
std::string g_incomingNumber GUARDED_BY(g_mutex);
double g_incomingStart GUARDED_BY(g_mutex) = 0;
bool g_callInProgress GUARDED_BY(g_mutex) = false;  // mirrors g_call.callee for other threads
int g_lastCallEndCode GUARDED_BY(g_mutex) = 0;
std::shared_ptr<platform::SoundDevice> g_device GUARDED_BY(g_mutex);
std::function<void(const std::string&)> g_incomingHandler GUARDED_BY(g_mutex);
std::function<void(int)> g_hangupHandler GUARDED_BY(g_mutex);
std::function<void(const std::string&)> g_logUploader GUARDED_BY(g_mutex);
// The stored free-call log, until the launch sequence says otherwise.
std::function<void(const std::string&)> g_logWriter GUARDED_BY(g_mutex) = [](const std::string& log) {
    ScheduleInternetVisit::writeVoipLog(log);
};
std::function<bool()> g_cellularCheck GUARDED_BY(g_mutex);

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
    platform::runOnMainAndWait([&] {
        if (auto d = delegate()) message(*d);
    });
}

void setCallee(std::optional<std::string> number) {
    g_call.callee = std::move(number);
    platform::MutexLock lock(g_mutex);
    g_callInProgress = g_call.callee.has_value();
}

#define HOOK(slot)                             \
    [] {                                       \
        platform::MutexLock hookLock(g_mutex); \
        return slot;                           \
    }()

std::string lowerNoSpaces(const std::string& s) {
    std::string out;
    for (char c : s)
        if (c != ' ') out += char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The line that starts with `name` (anywhere in the text), up to its line end.
std::string lineOf(const std::string& text, const std::string& name) {
    size_t at = text.find(name);
    if (at == std::string::npos) return "";
    size_t end = text.find("\r\n", at);
    return text.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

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

platform::FecParams fecParams() {
    auto v = platform::UserDefaults::standard()->objectForKey("VOIP_CONFIG_STRING");
    FecSettings f = PJSIPManager::fecSettingsFrom(v.isString() ? v.stringValue() : std::string());
    PJSIPManager::storeLog(f.fromConfig ? "using voip fec config: " + v.stringValue()
                                        : "using voip default fec config");
    return {f.first == 1, f.second, f.third};
}

void endCallLog(int duration) {
    if (!PJSIPManager::hasCallLog()) return;
    PJSIPManager::storeLog("call duration: " + std::to_string(duration));
    PJSIPManager::storeLog("--end iOS call--");
    std::string log = PJSIPManager::takeCallLog();
    if (auto upload = HOOK(g_logUploader)) upload(log);
}

void hangupInner();

void startMedia(const std::string& remoteSdp) {
    if (!g_call.media || !g_call.media->start(remoteSdp)) {
        PJSIPManager::storeLog("media start failed");
        PJSIPManager::showErrorAlert(1003);
        return;
    }
    g_call.media->startPacing(PJSIPManager::get_queue());
}

void onConfirmed() {
    if (g_call.answered) return;
    g_call.answered = true;
    g_call.answeredAt = platform::Clock::now();
    PJSIPManager::storeLog("CONFIRMED|");
    if (!g_call.serverCallBack) tell([](CallStateChangeDelegate& d) { d.onConnected(); });
}

// The call ended on the far side or failed without a reason that says more.
void onDisconnected() {
    PJSIPManager::storeLog("hangup call for disconnected");
    if (g_call.reasonSeen || g_call.incoming) {
        hangupInner();
    } else {
        PJSIPManager::storeLog("MEDIA_INIT_ERROR for do not got any sip message but a disconnected signal");
        PJSIPManager::showErrorAlert(1003);
    }
}

void onResponse(const platform::SipCallAgent::Response& r) {
    if (!g_call.callee || g_call.incoming) return;
    auto info = PJSIPManager::parceSipMessage(r.message);
    if (g_call.serverCallId.empty() && !info["callId"].empty()) g_call.serverCallId = info["callId"];
    const std::string& reason = info["reason"];
    PJSIPManager::storeLog("pjsip reason: " + reason);
    PJSIPManager::storeLog("pjsip code: " + info["code"]);
    if (!reason.empty()) g_call.reasonSeen = true;
    if (info["callMode"] == "back") g_call.serverCallBack = true;
    int outcome = PJSIPManager::errorForReason(reason, info["code"], platform::Clock::now() - g_call.callStart);
    if (outcome == PJSIPManager::kHangUp) {
        hangupInner();
        return;
    }
    if (outcome > 0) {
        if (outcome == 9999) {
            PJSIPManager::storeLog("hangup call for unknown error reason: " + reason);
            PJSIPManager::storeLog("unknown pjsip reason: " + reason + " and code: " + info["code"]);
        }
        PJSIPManager::showErrorAlert(outcome);
        return;
    }
    if (!info["type"].empty()) {
        VoipUtils::CallInfo bonus;
        for (const char* k : {"type", "balance", "promotion", "registered", "ratio"}) bonus[k] = info[k];
        tell([&](CallStateChangeDelegate& d) { d.onCallStateInfo(bonus); });
    } else if (!info["callMode"].empty()) {
        std::string mode = info["callMode"];
        tell([&](CallStateChangeDelegate& d) { d.onCallModeSet(mode); });
        if (reason == "switchingtoc2p") {
            g_call.switchedToPhone = true;
            if (!g_call.serverCallBack) tell([](CallStateChangeDelegate& d) { d.onSwitchingToC2P(); });
        }
    } else if (reason == "switchingtoc2p") {
        g_call.switchedToPhone = true;
        if (!g_call.serverCallBack) tell([](CallStateChangeDelegate& d) { d.onSwitchingToC2P(); });
    } else if (reason == "ringing" || reason == "sessionprogress") {
        if (!g_call.serverCallBack) tell([](CallStateChangeDelegate& d) { d.onRinging(); });
    } else if (r.status >= 300) {
        onDisconnected();
    }
}

void callInner() {
    if (!g_call.callee) return;
    auto* agent = PJSIPManagerInternal::callAgent();
    const auto& route = PJSIPManagerInternal::route();
    std::string normal = PhoneNumber::getCNnormalNumberOf(*g_call.callee);
    if (normal.empty()) normal = *g_call.callee;
    std::string target = "sip:" + normal + "@" + PJSIPManager::getGroup(normal) + "." + PJSIPManager::serviceDomain();
    g_call.media = std::make_unique<platform::MediaSession>(PJSIPManager::soundDevice(),
                                                            platform::MediaSession::Role::Controlling, fecParams());
    if (!agent || !g_call.media->allocate(route.relay)) {
        PJSIPManager::storeLog("making call error");
        PJSIPManager::showErrorAlert(3001);
        return;
    }
    agent->onResponse = onResponse;
    agent->invite(
        target, route.accountUri, g_call.media->localSdp(),
        [](int status, const std::string& answer) {
            if (!g_call.callee || g_call.incoming) return;
            if (status >= 200 && status < 300) {
                startMedia(answer);
                if (g_call.callee) onConfirmed();
            }
        },
        {{"X-Fennick-Client-Env", VoipUtils::getVoipEnvironmentString()}}, route.proxyUri);
    PJSIPManager::storeLog("pjsip invite send");
}

void edgeReady(uint64_t request, int status, const std::string& report) {
    if (!g_call.callee || g_call.incoming || g_wantedRequest != request) return;
    PJSIPManager::storeLog(report);
    if (status == 2) {
        PJSIPManager::storeLog("choose edge failed when making call");
        PJSIPManager::showErrorAlert(1009);
        return;
    }
    if (status == 1) {
        if (auto d = delegate()) d->notifyEdgeNotStable();
    }
    std::string edge;
    platform::runOnMainAndWait([&] { edge = EdgeSelector::instance().currentHost(); });
    if (PJSIPManager::configuredEdgeHost() != edge) PJSIPManager::configAccount();
    callInner();
}

void setUp(uint64_t request, const std::string& number, std::shared_ptr<CallStateChangeDelegate> listener) {
    if (g_wantedRequest != request) return;  // hung up before it began
    {
        platform::MutexLock lock(g_mutex);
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
    setCallee(number);
    g_call.callStart = platform::Clock::now();
    PJSIPManager::beginCallLog();
    PJSIPManager::storeLog("--start iOS outgoing call--");
    platform::runOnMainAndWait([request] {
        EdgeSelector::instance().prepareEdge([request](int status, const std::string& report) {
            PJSIPManager::get_queue().async([=] { edgeReady(request, status, report); });
        });
    });
}

void hangupInner() {
    if (!g_call.callee) return;
    setCallee(std::nullopt);
    int duration = g_call.answered ? int(platform::Clock::now() - g_call.answeredAt) : -1;
    PJSIPManager::storeLog("hangupInner call");
    if (auto* agent = PJSIPManagerInternal::callAgent()) agent->hangUp();
    if (g_call.media) {
        auto s = g_call.media->stats();
        PJSIPManager::storeLog("rtp received: " + std::to_string(s.received) + ", expected: " +
                               std::to_string(s.expected) + ", repaired: " + std::to_string(s.repaired));
        g_call.media.reset();
    }
    g_call.serverCallId.clear();
    g_call.pendingOffer.clear();
    g_inCall = false;
    g_call.incoming = false;
    {
        platform::MutexLock lock(g_mutex);
        g_incomingNumber.clear();
    }
    // Not from inside the agent's own callback: the stack goes on the next turn.
    if (PJSIPManagerInternal::takeDestroyAfterHangup())
        PJSIPManager::get_queue().async([] { PJSIPManager::destroyInner(); });
    bool callBack = g_call.serverCallBack;
    platform::runOnMainAndWait([&] {
        if (!callBack)
            if (auto d = delegate()) d->onDisconected();
        dropDelegate();
        if (auto h = HOOK(g_hangupHandler)) h(duration);
    });
    endCallLog(duration);
}

void onIncoming(const platform::SipCallAgent::Incoming& call) {
    auto* agent = PJSIPManagerInternal::callAgent();
    if (g_call.callee) {
        agent->reject(480);
        return;
    }
    bool cellData = platform::UserDefaults::standard()->objectForKey("VOIP_ENABLE_CELL_DATA").boolValue();
    if (!cellData && Reachability::network() < 5) return;  // left unanswered
    g_inCall = true;
    PJSIPManager::setInitialValues();
    g_call.incoming = true;
    PJSIPManager::storeLog("--start iOS incoming call--");
    std::string number = PJSIPManager::callerNumberFrom(call.fromUri);
    setCallee(number);
    g_call.pendingOffer = call.offer;
    PJSIPManager::storeLog("Incoming call from " + number);
    {
        platform::MutexLock lock(g_mutex);
        g_incomingNumber = number;
        g_incomingStart = platform::Clock::now();
    }
    agent->ring();
    platform::runOnMain([number] {
        if (auto h = HOOK(g_incomingHandler)) h(number);
    });
}

}  // namespace

void PJSIPManagerInternal::attachCallAgent(platform::SipCallAgent& agent) {
    agent.onIncomingCall = onIncoming;
    agent.onRemoteHangup = [] {
        if (!g_call.callee) return;
        g_call.reasonSeen = true;  // the far side said so
        onDisconnected();
    };
}

void PJSIPManagerInternal::resetCalls() {
    g_call = CallState();
    g_inCall = false;
    g_wantedRequest = 0;
    platform::MutexLock lock(g_mutex);
    g_delegate.reset();
    g_incomingNumber.clear();
    g_callInProgress = false;
    g_lastCallEndCode = 0;
}

bool PJSIPManager::call(const std::string& number, std::shared_ptr<CallStateChangeDelegate> listener) {
    if (number.empty()) return false;
    if (auto cellular = HOOK(g_cellularCheck); cellular && cellular()) {
        storeLog("已处于通话中，不能再发起新通话");
        return false;
    }
    if (g_inCall) {
        g_inCall = false;
        storeLog("is in call, return");
        return false;
    }
    uint64_t request = ++g_requestSeq;
    g_wantedRequest = request;
    get_queue().async([request, number, listener] { setUp(request, number, listener); });
    return true;
}

void PJSIPManager::hangup() {
    dropDelegate();
    g_wantedRequest = 0;
    storeLog("setting callStateDelegate nil");
    get_queue().async([] {
        if (!g_call.callee) return;
        dropDelegate();
        storeLog("hangup call for User press hangup");
        hangupInner();
    });
}

bool PJSIPManager::acceptIncomingCall() {
    {
        platform::MutexLock lock(g_mutex);
        if (g_incomingNumber.empty()) return false;
    }
    get_queue().async([] {
        auto* agent = PJSIPManagerInternal::callAgent();
        if (!g_call.callee || !g_call.incoming || g_call.pendingOffer.empty() || !agent) return;
        g_call.media = std::make_unique<platform::MediaSession>(soundDevice(), platform::MediaSession::Role::Controlled,
                                                                fecParams());
        if (!g_call.media->allocate(PJSIPManagerInternal::route().relay) || !agent->answer(g_call.media->localSdp())) {
            showErrorAlert(3001);
            return;
        }
        startMedia(std::exchange(g_call.pendingOffer, std::string()));
        if (g_call.callee) onConfirmed();
    });
    return true;
}

bool PJSIPManager::declineIncomingCall() {
    {
        platform::MutexLock lock(g_mutex);
        if (g_incomingNumber.empty()) return false;
    }
    get_queue().async([] {
        if (g_call.incoming) hangupInner();
    });
    return true;
}

std::string PJSIPManager::inComingCallNumber() {
    platform::MutexLock lock(g_mutex);
    if (g_incomingNumber.empty() || platform::Clock::now() - g_incomingStart > 60) return "";
    return g_incomingNumber;
}

void PJSIPManager::setCallStateDelegate(std::shared_ptr<CallStateChangeDelegate> listener) {
    platform::MutexLock lock(g_mutex);
    g_delegate = listener;
}

void PJSIPManager::showErrorAlert(int code) {
    storeLog("show error alert: " + std::to_string(code));
    PJSIPManagerInternal::recordError(code);
    {
        platform::MutexLock lock(g_mutex);
        g_lastCallEndCode = code;
    }
    platform::runOnMainAndWait([code] {
        if (auto d = delegate()) d->onCallErrorWithCode(code);
        dropDelegate();
        if (code == 1001 || code == 1002) EdgeSelector::instance().chooseNewEdge();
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

int PJSIPManager::lastCallEndCode() {
    platform::MutexLock lock(g_mutex);
    return g_lastCallEndCode;
}

void PJSIPManager::setInitialValues() {
    g_call.switchedToPhone = false;
    g_call.serverCallBack = false;
    g_call.answered = false;
    g_call.reasonSeen = false;
    g_call.serverCallId.clear();
}

std::shared_ptr<platform::SoundDevice> PJSIPManager::soundDevice() {
    platform::MutexLock lock(g_mutex);
    if (!g_device) g_device = std::make_shared<platform::SoundDevice>();
    return g_device;
}

void PJSIPManager::setSoundDevice(std::shared_ptr<platform::SoundDevice> device) {
    platform::MutexLock lock(g_mutex);
    g_device = std::move(device);
}

PJSIPManager::SipInfo PJSIPManager::parceSipMessage(const std::string& message) {
    SipInfo info;
    for (const char* k :
         {"type", "balance", "promotion", "registered", "ratio", "reason", "code", "msgType", "callMode", "callId"})
        info[k] = "";
    if (message.size() <= 20 || message.size() >= 10000) return info;
    size_t eol = message.find("\r\n");
    auto first = splitSpaces(message.substr(0, eol));
    if (first.size() > 2 && first[0].rfind("SIP/", 0) == 0) {
        info["code"] = first[1];
        std::string reason;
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
    auto is = [&](const char* r) { return reason == r; };
    auto has = [&](const char* r) { return reason.find(r) != std::string::npos; };
    if (is("terminated")) return kHangUp;
    if (is("canttouchturn")) return 1007;
    if (is("servermaintain")) return 4007;
    if (is("gone")) return 4005;
    if (is("declined") && secondsSinceStart > 15) return 4003;
    if (is("busyeverywhere")) return 4001;
    if (is("decline")) return 4002;
    if (is("authenticationfailed")) return kHangUp;
    if (is("versionexpired")) return 4006;
    if (is("serviceunavailable")) return 4004;
    if (is("forbidden")) return 2001;
    if (is("declined")) return 2003;
    if (is("mediainiterror")) return 1003;
    if (is("requesttimeout")) return 1008;
    if (is("nortptimeout")) return 1005;
    if (has("loopdetected")) return 2002;
    if (reason.rfind("transportfailure", 0) == 0) return 3003;
    if (is("connectiontimeout")) return 2004;
    if (has("connectionresetbypeer")) return 1010;
    if (has("endoffile")) return 1011;
    if (has("flowfailed")) return 4008;
    if (has("badrequest")) return 3004;
    if (has("blacklist")) return 4009;
    if (code.empty() || code[0] == '2' || code[0] == '1' || code == "407" || reason.empty() || is("busyhere"))
        return kGoOn;
    return 9999;
}

std::string PJSIPManager::callerNumberFrom(const std::string& uri) {
    size_t b = uri.find_first_of("0123456789");
    if (b == std::string::npos) return "";
    size_t e = uri.find_first_not_of("0123456789", b);
    std::string digits = uri.substr(b, e == std::string::npos ? std::string::npos : e - b);
    if (digits.size() == 13) digits = digits.substr(2);
    return digits;
}

void PJSIPManager::setIncomingCallHandler(std::function<void(const std::string&)> handler) {
    platform::MutexLock lock(g_mutex);
    g_incomingHandler = std::move(handler);
}
void PJSIPManager::setHangupHandler(std::function<void(int)> handler) {
    platform::MutexLock lock(g_mutex);
    g_hangupHandler = std::move(handler);
}
void PJSIPManager::setCallLogUploader(std::function<void(const std::string&)> uploader) {
    platform::MutexLock lock(g_mutex);
    g_logUploader = std::move(uploader);
}
void PJSIPManager::setCallLogWriter(std::function<void(const std::string&)> writer) {
    platform::MutexLock lock(g_mutex);
    g_logWriter = std::move(writer);
}
void PJSIPManager::setCellularCallCheck(std::function<bool()> check) {
    platform::MutexLock lock(g_mutex);
    g_cellularCheck = std::move(check);
}

void PJSIPManager::writeRemainingCallLog() {
    if (g_inCall) return;
    get_queue().async([] {
        if (g_inCall || !hasCallLog()) return;
        std::string log = takeCallLog();
        if (log.empty()) {
            beginCallLog();  // nothing to write: the buffer stays
            return;
        }
        beginCallLog();  // emptied, not dropped
        if (auto write = HOOK(g_logWriter)) write(log);
    });
}
