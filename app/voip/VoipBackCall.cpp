/*
 * Runs a call-back request as a small text exchange over UDP. A new request becomes
 * g_currentBackCall, waits for an edge, sends its invite and resends it on a timer until
 * onReceive() sees a reply; a failure tells the delegate and ends in hangup(). Timers, replies and
 * the edge result can arrive after a request was ended or replaced, so these paths check which
 * request is current. tryCount_ carries the progress: 0 or more while resending, -1 after
 * "TRYING", -2 after a result.
 */
#include "app/voip/VoipBackCall.h"
#include "app/voip/testing/ScopedBackCallSystemLog.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>

#include "app/account/ui/relogin/DefaultLoginController.h"
#include "app/account/ui/relogin/LoginController.h"
#include "app/foundation/StringAdditions.h"
#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/numbers/PhoneNumber.h"
#include "app/voip/EdgeSelector.h"
#include "app/voip/FreeCallError.h"
#include "app/voip/PJSIPManager.h"
#include "app/voip/VOIPCall.h"
#include "platform/base/Log.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Queue.h"
#include "platform/dispatch/SequenceChecker.h"
#include "platform/dispatch/Timer.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/AsyncUdpSocket.h"
#include "platform/sip/SipQueue.h"

namespace {

// Main thread only.
std::shared_ptr<VoipBackCall> g_currentBackCall;
// Holds a value from the start of a request until hangup() uploads it; while it is empty,
// storeLog() writes to the system log only.
std::optional<std::string> g_backCallLog;

// Uses the device's time zone. With a four-digit year the text has 19 characters, well within the
// buffer.
std::string backCallExpiryText(double seconds) {
    time_t t = static_cast<time_t>(seconds);
    tm local{};
    localtime_r(&t, &local);
    char buf[32];
    strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &local);
    return buf;
}

// Without a line break find() gives npos and the whole text is the line.
std::string firstReplyLine(const std::string& text) { return text.substr(0, text.find("\r\n")); }

// The request's auth digest never reaches a log line.
std::string withoutBackCallDigest(std::string text) {
    // Replaces what lies between this tag and the next ";": auth="auth=ab12;expired= becomes
    // auth="auth=<redacted>;expired=. Without a ";" the rest of the text goes.
    const std::string tag = "auth=\"auth=";
    size_t at = text.find(tag);
    if (at == std::string::npos) return text;
    at += tag.size();
    size_t end = text.find(';', at);
    text.replace(at, end == std::string::npos ? std::string::npos : end - at, "<redacted>");
    return text;
}

}  // namespace

namespace {
// Empty but in tests (testing/ScopedBackCallSystemLog.h): the system log.
std::function<void(const std::string&)> g_backCallSystemLog;
}  // namespace

// Declared for tests in testing/ScopedBackCallSystemLog.h.
std::function<void(const std::string&)> voip_back_call::exchangeSystemLogForTesting(
    std::function<void(const std::string&)> sink) {
    // The previous sink is handed back so that a test can restore it; an empty function brings the
    // system log back.
    std::swap(g_backCallSystemLog, sink);
    return sink;
}

void VoipBackCall::systemLog(const std::string& line) {
    if (g_backCallSystemLog)
        g_backCallSystemLog(line);
    else
        platform::logf(platform::LogLevel::Info, "%s\n", line.c_str());
}

void VoipBackCall::storeLog(const std::string& text) {
    systemLog(text);
    if (g_backCallLog) *g_backCallLog += text + "\n";
}

std::shared_ptr<VoipBackCall> VoipBackCall::current() { return g_currentBackCall; }

void VoipBackCall::callWithNumberAndDelegate(const std::string& number, std::weak_ptr<VoipBackCallDelegate> delegate) {
    platform::checkOnMainThread("VoipBackCall::callWithNumberAndDelegate");
    if (number.empty()) return;
    // Started before the request is built, because building it already logs. Any text gathered for
    // an earlier request is discarded.
    g_backCallLog.emplace();
    storeLog("--start iOS back call--");
    // Setup is a separate step from construction because it calls weak_from_this(), which works
    // only once a shared_ptr owns the object.
    auto request = std::make_shared<VoipBackCall>(number, std::move(delegate));
    if (!request->initWithNumberAndDelegate()) {
        // No request: a log without one would wait for the next request's end.
        if (!g_currentBackCall) g_backCallLog.reset();
        return;
    }
    // The replaced request isn't hung up: its delegate hears nothing and no log is uploaded for
    // it. Its destructor closes the socket when the last reference goes.
    if (g_currentBackCall) g_currentBackCall->stopTimers();
    g_currentBackCall = request;
    EdgeSelector::instance().prepareEdge([](int status, const std::string& log) {
        storeLog(log);
        storeLog("Voip back call on edge select back");
        // Looks up the current request rather than capturing the new one, so an edge result that
        // arrives after a hangup is dropped. The local copy keeps the request alive if the step
        // below ends it.
        auto now = g_currentBackCall;
        if (!now) return;
        if (status == 2) {
            now->onEdgeChooseError();
        } else {
            now->sendInviteMsg();
        }
    });
}

void VoipBackCall::hangup() {
    platform::checkOnMainThread("VoipBackCall::hangup");
    if (!g_currentBackCall) return;
    storeLog("--end iOS back call--");
    // Copied out before the reset; the lines of a later request go into a new log.
    std::string log = g_backCallLog.value_or(std::string());
    g_backCallLog.reset();
    VoipUtils::uploadCallLog(log);
    // Clears the global first, so isCurrent() is already false during the rest, while the local
    // pointer keeps the object alive until the end.
    auto request = std::move(g_currentBackCall);
    // From here on the screen hears nothing more from this request.
    request->delegate_.reset();
    request->stopTimers();
    if (request->udpSocket_) request->udpSocket_->close();
    PJSIPManager::reportHangup(0);
}

VoipBackCall::VoipBackCall(std::string number, std::weak_ptr<VoipBackCallDelegate> delegate)
    : number_(std::move(number)), delegate_(std::move(delegate)) {}

VoipBackCall::~VoipBackCall() {
    // Needed for a request that was replaced, since hangup() did not run for it.
    stopTimers();
    if (udpSocket_) udpSocket_->close();
}

bool VoipBackCall::initWithNumberAndDelegate() {
    // Callbacks arrive on the main queue, where the globals may be touched.
    udpSocket_ = platform::AsyncUdpSocket::create(platform::Queue::main());
    std::weak_ptr<VoipBackCall> weak = weak_from_this();
    udpSocket_->onReceive = [weak](const platform::Datagram& d) {
        if (auto self = weak.lock()) self->onReceive(d);
    };
    udpSocket_->onSendFailed = [](long) { storeLog("udp socket fail to send data"); };
    // A request that cannot open its socket tells the delegate and is no request.
    auto refuse = [this](const char* line) {
        // The delegate is told before it is cleared; the caller then drops this request without
        // making it current.
        if (auto d = delegate()) d->onBackCallFailWithError(FreeCallErrors::code(FreeCallError::Unknown));
        storeLog(line);
        delegate_.reset();
        udpSocket_->close();
        return false;
    };
    if (!udpSocket_->bind()) return refuse("udp socket bind socket error");
    if (!udpSocket_->beginReceiving()) return refuse("udp socket receiving error");
    // Built once, so each resend carries the same bytes and call id, and a reply to whichever copy
    // arrived will match.
    inviteData_ = getInviteData();
    return true;
}

std::string VoipBackCall::getReversedString(const std::string& text) {
    // By characters: UTF-8 sequences stay whole.
    std::string out;
    size_t end = text.size();
    while (end > 0) {
        // Steps back over continuation bytes (10xxxxxx) to the start of a character. For "aé",
        // bytes 61 C3 A9, it moves from A9 to C3, appends C3 A9, then 61, giving "éa".
        size_t start = end - 1;
        while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
        out += text.substr(start, end - start);
        end = start;
    }
    return out;
}

std::string VoipBackCall::getInviteData() {
    const std::string from =
        UserDefaultsCatalogue::read(UserDefaultsCatalogue::kVoipRegisterAccountName).value_or(std::string());
    std::string to = PhoneNumber::getCNnormalNumberOf(number_);
    // A number that cannot be normalised is sent as it was given.
    if (to.empty()) to = number_;
    // Valid for 24 hours. The same text goes into the digest and into the message, so the two must
    // not be computed separately.
    const std::string expired = backCallExpiryText(platform::Clock::now() + 86400);
    // The service's own check: no secret goes into it.
    const std::string auth = StringMD5::MD5Hash(from + expired + getReversedString(from));
    // Put in upper case before it is sent; onReceive() later compares the echoed id exactly,
    // including case.
    callId_ = platform::makeRandomUuid();
    std::transform(callId_.begin(), callId_.end(), callId_.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    // The quotes and separators are the wire format and must stay as they are.
    // withoutBackCallDigest() searches for the auth="auth= part, so changing it here alone would
    // let the digest into the log.
    std::string text = "INVITE;from=" + from + ";to=" + to + ";auth=\"auth=" + auth + ";expired=\"" + expired +
                       "\"\";call-id=" + callId_ + ";ua=" + PJSIPManager::sip_user_agent(false) +
                       ";env=" + VoipUtils::getVoipEnvironmentString() + ";mode=back";
    storeLog("sending msg: " + withoutBackCallDigest(text));
    return text;
}

std::string VoipBackCall::getServer() const { return EdgeSelector::instance().currentHost(); }

uint16_t VoipBackCall::localPort() const { return udpSocket_ ? udpSocket_->localPort() : 0; }

bool VoipBackCall::isCurrent() const { return g_currentBackCall.get() == this; }

// Starts a one-shot timer whose step runs only if the request still exists and is current, so one
// left over from an ended request has no effect. Assigning the slot does not invalidate a timer
// already in it.
void VoipBackCall::startTimer(std::shared_ptr<platform::Timer>& slot, double seconds, void (VoipBackCall::*step)()) {
    std::weak_ptr<VoipBackCall> weak = weak_from_this();
    slot = platform::Timer::scheduled(platform::Duration(seconds), false, [weak, step](platform::Timer&) {
        auto self = weak.lock();
        if (self && self->isCurrent()) ((*self).*step)();
    });
}

void VoipBackCall::stopTimers() {
    if (tryingTimer_) tryingTimer_->invalidate();
    tryingTimer_.reset();
    // Several can be pending, one for each "TRYING" received.
    for (auto& t : resultTimers_) t->invalidate();
    resultTimers_.clear();
}

void VoipBackCall::sendInviteMsg() {
    if (!isCurrent()) return;
    // Read anew for each send, since the chosen edge may change. The host is remembered because
    // the acknowledgement and the sender check in onReceive() must use the edge actually asked.
    sentHost_ = getServer();
    udpSocket_->sendTo(sentHost_, kPort, inviteData_);
    storeLog("udp socket did send udp data");
    startTimer(tryingTimer_, kResendInterval, &VoipBackCall::onTryingTimeUp);
}

// With tryCount_ at 5 the invite goes out at 0 s and again at 1 to 5 s, six times in all; the tick
// at 6 s finds 0 and fails. A negative count means the service has answered, and the tick does
// nothing.
void VoipBackCall::onTryingTimeUp() {
    if (tryCount_ >= 1) {
        --tryCount_;
        sendInviteMsg();
    } else if (tryCount_ == 0) {
        fail(FreeCallErrors::code(FreeCallError::NoEdgeServer));
    }
}

void VoipBackCall::onResultTimeUp() {
    // A result sets -2, so a wait that runs out after it is ignored.
    if (tryCount_ != -2) fail(FreeCallErrors::code(FreeCallError::NoEdgeServer));
}

void VoipBackCall::onEdgeChooseError() {
    storeLog("choose edge error");
    fail(FreeCallErrors::code(FreeCallError::NoEdgeServer));
}

void VoipBackCall::fail(int32_t code) {
    // Must come before hangup(), which drops the delegate. The delegate may itself hang up in this
    // callback, hence the check that follows.
    if (auto d = delegate()) d->onBackCallFailWithError(code);
    if (isCurrent()) hangup();
}

std::string VoipBackCall::getAckData() const { return "ACK;call-id=" + callId_; }

void VoipBackCall::sendAck() { udpSocket_->sendTo(sentHost_, kPort, getAckData()); }

std::string VoipBackCall::headOf(const std::string& reply) { return reply.substr(0, reply.find(';')); }

std::string VoipBackCall::getCallIdInMsg(const std::string& reply) {
    const std::string line = firstReplyLine(reply);
    size_t at = line.rfind("call-id=");
    // Skips the 8 characters of "call-id=": "TRYING;call-id=AB12" gives "AB12". Text after the id
    // on that line would become part of it and spoil the match.
    return at == std::string::npos ? std::string() : line.substr(at + 8);
}

std::string VoipBackCall::getReason(const std::string& reply) {
    const std::string line = firstReplyLine(reply);
    size_t at = line.find("reason=");
    if (at == std::string::npos) return "";
    // Skips the 7 characters of "reason=". "result=false;reason=Authentication
    // Failed;call-id=AB12" gives "authenticationfailed", the form that errorForReason() expects.
    at += 7;
    std::string raw =
        line.substr(at, line.find(';', at) == std::string::npos ? std::string::npos : line.find(';', at) - at);
    std::string out;
    for (char c : raw)
        if (c != ' ') out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

int VoipBackCall::errorForReason(const std::string& reason) {
    using FreeCallErrors::ReasonOutcome;
    // An outcome other than a renewed login or a known error is reported as Unknown.
    const auto result = FreeCallErrors::forReason(FreeCallErrors::Path::BackCall, reason);
    if (result.outcome == ReasonOutcome::RenewLogin) return kRenewLogin;
    if (result.outcome == ReasonOutcome::Error) return FreeCallErrors::code(result.error);
    return FreeCallErrors::code(FreeCallError::Unknown);
}

void VoipBackCall::onReceive(const platform::Datagram& datagram) {
    if (!isCurrent() || datagram.data.empty()) return;
    // Replies count only from the edge and port the request went to.
    if (datagram.from.host() != sentHost_ || datagram.from.port() != kPort) {
        storeLog("udp socket ignored data from another sender");
        return;
    }
    const std::string& text = datagram.data;
    storeLog("udp socket did receive data: " + text);
    // A reply to an earlier request carries another id and goes no further than the log.
    if (getCallIdInMsg(text) != callId_) return;
    const std::string head = headOf(text);
    if (head == "TRYING") {
        // Stops the resending: the timer already running still fires, but onTryingTimeUp() ignores
        // negative counts.
        tryCount_ = -1;
        if (auto d = delegate()) d->onBackCallTrying();
        // A repeated "TRYING" adds a further wait without ending the earlier one, so the list
        // keeps each timer for stopTimers(). If the delegate has just hung up, the new timer fires
        // without effect.
        std::shared_ptr<platform::Timer> timer;
        startTimer(timer, kResultWait, &VoipBackCall::onResultTimeUp);
        resultTimers_.push_back(std::move(timer));
        return;
    }
    if (auto d = delegate()) d->onBackCallInfo(VoipUtils::extractCallInfo(text));
    // The delegate may have hung up or started another request in the callback above; this one
    // must then not go on to its result.
    if (!isCurrent()) return;
    if (head == "result=true") {
        tryCount_ = -2;
        // Acknowledged before the delegate is told, because a hangup from its callback closes the
        // socket. After a success the request stays current until hangup() or a new request.
        sendAck();
        if (auto d = delegate()) d->onBackCallSuccess();
    } else if (head == "result=false") {
        tryCount_ = -2;
        sendAck();
        const std::string reason = getReason(text);
        // A negative result without a reason still tells the screen (as an unknown one).
        const int code = reason.empty() ? FreeCallErrors::code(FreeCallError::Unknown) : errorForReason(reason);
        if (code == kRenewLogin) {
            // Deferred until this reply has been handled and the request has ended, so the prompt
            // does not open in the middle of the delegate calls below.
            platform::Queue::main()->async([] {
                VOIPCall::needToRegisterAgainWithOkBlockCancelBlock(
                    [] {
                        LoginController::checkLoginWithDelegate(DefaultLoginController::withOrigin("call_reloagin"));
                    },
                    nullptr);
                // Comes after the prompt, which appears only while the user is logged in.
                LoginController::removeLoginDefaultKeys();
            });
            // The screen is not left waiting: the request ended as an unknown failure.
            if (auto d = delegate()) d->onBackCallFailWithError(FreeCallErrors::code(FreeCallError::Unknown));
        } else if (auto d = delegate()) {
            d->onBackCallFailWithError(code);
        }
        // Skipped when the delegate has already hung up or replaced the request, so a newer one
        // isn't ended by mistake.
        if (isCurrent()) hangup();
    }
}
