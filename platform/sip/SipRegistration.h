#pragma once
// One registered SIP account on the SIP queue: REGISTER through an outbound proxy over
// TCP, digest authentication on 401/407, and a refresh a fixed margin before the
// granted expiry, timed on the platform clock. Every operation runs on the SIP queue.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

typedef struct _belle_sip_response belle_sip_response_t;
typedef struct belle_sip_provider belle_sip_provider_t;

namespace platform {

class SipQueue;

struct SipAccountConfig {
    std::string accountUri;    // "sip:user@host"
    std::string registrarUri;  // "sip:registrar.host"
    std::string proxyUri;      // "sip:edge:5062;transport=tcp;lr"; empty: none
    std::string user;          // digest user name
    std::string password;      // digest password (from the secret store)
    std::string instanceId;    // outbound instance id, a UUID text
    std::string userAgent;
    std::vector<std::pair<std::string, std::string>> extraHeaders;
    int expires = 900;
    int refreshMargin = 10;  // seconds before expiry
    std::string bindHost = "0.0.0.0";
    // Outbound keep-alive: a CRLF on the flow this often (seconds, platform clock); 0: off.
    int keepAliveInterval = 90;
    // The media relay of the account (host:port, TURN over UDP) and its static login.
    std::string turnServer;
    std::string turnUser;
    std::string turnPassword;
};

class SipRegistration {
public:
    // Made on the SIP queue; owns the stack's provider and TCP listening point.
    explicit SipRegistration(SipQueue& queue);
    ~SipRegistration();
    SipRegistration(const SipRegistration&) = delete;
    SipRegistration& operator=(const SipRegistration&) = delete;

    // False when the transport cannot be made.
    [[nodiscard]] bool start();
    // Sets or replaces the account; a changed account registers again at once. False,
    // and the account left as it was, when its address or registrar is no SIP URI.
    bool configure(const SipAccountConfig& config);
    const SipAccountConfig& config() const { return config_; }
    // The provider carrying the account's connection (for calls over the same flow).
    belle_sip_provider_t* provider() const;
    // Sends a REGISTER now (the keep-alive renewal).
    void refresh();

    // Status of the last final answer (0 before any; 408 for a time-out, 503 for a
    // transport error); the number of REGISTERs sent; the expiry granted last.
    int lastStatus() const { return lastStatus_; }
    int sentCount() const { return sent_; }
    int grantedExpires() const { return granted_; }
    // Keep-alives sent on the flow since the account was configured.
    int keepAlivesSent() const { return keepAlives_; }
    // Told on the SIP queue after each final answer of a registration.
    std::function<void(int status)> onFinal;

    struct Impl;

private:
    void sendRegister(bool withAuth);
    void handleFinal(int code, belle_sip_response_t* resp);
    void armKeepAlive();
    SipQueue& queue_;
    SipAccountConfig config_;
    std::unique_ptr<Impl> impl_;
    int lastStatus_ = 0;
    int sent_ = 0;
    int granted_ = 0;
    int keepAlives_ = 0;
};

}  // namespace platform
