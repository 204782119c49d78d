#pragma once
// Call-back requests: the free-call service is asked, with one text datagram to UDP port
// 5069 of the chosen edge, to ring the user and the callee on ordinary lines. The request
// is sent again each second until the service answers "TRYING", then its result is
// awaited for 15 s, acknowledged and reported to the delegate (the calling screen).
// One request at a time, held by the class. Main thread only.
//
//   VoipBackCall::callWithNumberAndDelegate("13800138000", screen);
//   ...
//   VoipBackCall::hangup();  // the screen ends it; the pending call record is committed
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/voip/VoipUtils.h"

namespace platform {
class AsyncUdpSocket;
class Timer;
struct Datagram;
}  // namespace platform

// What the calling screen hears of a call-back request, on the main thread.
class VoipBackCallDelegate {
public:
    virtual ~VoipBackCallDelegate() = default;
    virtual void onBackCallTrying() = 0;
    // The service's bonus information in a reply, or none.
    virtual void onBackCallInfo(const std::optional<VoipUtils::CallInfo>& info) = 0;
    virtual void onBackCallSuccess() = 0;
    virtual void onBackCallFailWithError(int32_t code) = 0;
};

class VoipBackCall : public std::enable_shared_from_this<VoipBackCall> {
public:
    static constexpr uint16_t kPort = 5069;
    static constexpr int kResends = 5;
    static constexpr double kResendInterval = 1;
    static constexpr double kResultWait = 15;

    // Starts a request (replacing any current one); an empty number does nothing.
    static void callWithNumberAndDelegate(const std::string& number, std::weak_ptr<VoipBackCallDelegate> delegate);
    // Ends the current request, if any: its log is uploaded and the pending call record
    // committed with a duration of 0. Its timers no longer act.
    static void hangup();
    // A line for the system log and, while a request runs, the call-back log.
    static void storeLog(const std::string& text);
    // A line for the system log only (tests: testing/ScopedBackCallSystemLog.h).
    static void systemLog(const std::string& line);

    static std::shared_ptr<VoipBackCall> current();

    // Instance steps (public for the class's own callbacks and tests).
    VoipBackCall(std::string number, std::weak_ptr<VoipBackCallDelegate> delegate);
    ~VoipBackCall();
    // Opens the socket and builds the request; false (9999 told) when the socket fails.
    bool initWithNumberAndDelegate();
    std::string getInviteData();
    static std::string getReversedString(const std::string& text);
    std::string getServer() const;
    void sendInviteMsg();
    void onTryingTimeUp();
    void onResultTimeUp();
    void onEdgeChooseError();
    std::string getAckData() const;
    void sendAck();
    void onReceive(const platform::Datagram& datagram);

    // The parts of a reply: its head (before the first ";"), the call id (after the last
    // "call-id=" of the first line, to its end) and the reason ("reason=" of the first
    // line, lower case without spaces).
    static std::string headOf(const std::string& reply);
    static std::string getCallIdInMsg(const std::string& reply);
    static std::string getReason(const std::string& reply);
    // The error code of a negative result's reason; kRenewLogin for "authenticationfailed".
    static constexpr int kRenewLogin = 0;
    static int errorForReason(const std::string& reason);

    const std::string& callId() const { return callId_; }
    const std::string& number() const { return number_; }
    int32_t tryCount() const { return tryCount_; }
    uint16_t localPort() const;

private:
    bool isCurrent() const;
    void fail(int32_t code);
    void startTimer(std::shared_ptr<platform::Timer>& slot, double seconds, void (VoipBackCall::*step)());
    void stopTimers();
    std::shared_ptr<VoipBackCallDelegate> delegate() const { return delegate_.lock(); }

    int32_t tryCount_ = kResends;
    std::string number_;
    std::shared_ptr<platform::AsyncUdpSocket> udpSocket_;
    std::string inviteData_;
    std::string callId_;
    std::string sentHost_;  // where the request went: replies count only from there
    std::weak_ptr<VoipBackCallDelegate> delegate_;
    std::shared_ptr<platform::Timer> tryingTimer_;
    std::vector<std::shared_ptr<platform::Timer>> resultTimers_;
};
