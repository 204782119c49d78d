/*
 * Builds REGISTER requests with belle-sip, follows each to its outcome and schedules the next.
 * start makes the transport and listener; configure then stores the account, sends the first
 * request and starts the keep-alives. Answers, time-outs and transport errors reach the static
 * callbacks of Impl, which hand them to handleFinal and then let finish drop the transaction.
 * handleFinal either answers a challenge through another sendRegister or records the status, arms
 * the refresh timer on success and calls onFinal. The pending set ties these together: an outcome
 * for a transaction outside it is ignored.
 */
#include "platform/sip/SipRegistration.h"

#include <belle-sip/belle-sip.h>

#include <cstring>
#include <set>

#include "platform/base/Log.h"
#include "platform/dispatch/PendingWork.h"
#include "platform/sip/SipLibrary.h"
#include "platform/sip/SipQueue.h"

namespace platform {

// Also serves as the context pointer of the listener, so it must outlive the listener's place on
// the provider. A timer id of 0 means no timer is set.
struct SipRegistration::Impl {
    SipRegistration* owner = nullptr;
    belle_sip_listening_point_t* lp = nullptr;
    belle_sip_provider_t* provider = nullptr;
    belle_sip_listener_t* listener = nullptr;
    // One Call-ID with a rising cseq serves all REGISTERs of this object, so a registrar can order
    // them. configure makes it once and keeps it when the account changes.
    std::string callId;
    unsigned cseq = 0;
    belle_sip_response_t* lastChallenge = nullptr;      // kept for refreshes (nonce reuse)
    std::set<belle_sip_client_transaction_t*> pending;  // each holds one unit of work
    uint64_t refreshTimer = 0;
    uint64_t keepAliveTimer = 0;
    int challengesInRow = 0;

    // The result of the erase decides whether a reference and a unit of work are still held, so a
    // second call for the same transaction does nothing.
    void finish(belle_sip_client_transaction_t* t) {
        if (pending.erase(t)) {
            belle_sip_object_unref(t);
            endPendingWork();
        }
    }

    static void onResponse(void* ctx, const belle_sip_response_event_t* ev) {
        auto* self = static_cast<Impl*>(ctx);
        auto* t = belle_sip_response_event_get_client_transaction(ev);
        auto* resp = belle_sip_response_event_get_response(ev);
        if (!t || !resp || !self->pending.count(t)) return;
        int code = belle_sip_response_get_status_code(resp);
        // A provisional answer such as 100 leaves the transaction pending, as the final one is
        // still to come.
        if (code < 200) return;
        // handleFinal runs before finish so that an authenticated retry opens its own unit of
        // pending work before this one closes; the count does not reach zero between the two
        // requests.
        self->owner->handleFinal(code, resp);
        self->finish(t);
    }
    static void onTimeout(void* ctx, const belle_sip_timeout_event_t* ev) {
        auto* self = static_cast<Impl*>(ctx);
        auto* t = belle_sip_timeout_event_get_client_transaction(ev);
        if (!t || !self->pending.count(t)) return;
        self->owner->handleFinal(408, nullptr);
        self->finish(t);
    }
    static void onIoError(void* ctx, const belle_sip_io_error_event_t* ev) {
        auto* self = static_cast<Impl*>(ctx);
        auto* src = belle_sip_io_error_event_get_source(ev);
        // The source can be another kind of stack object, so its type is checked before the cast.
        if (!src || !BELLE_SIP_OBJECT_IS_INSTANCE_OF(src, belle_sip_client_transaction_t)) return;
        auto* t = BELLE_SIP_CLIENT_TRANSACTION(src);
        if (!self->pending.count(t)) return;
        self->owner->handleFinal(503, nullptr);
        self->finish(t);
    }
    static void onTerminated(void* ctx, const belle_sip_transaction_terminated_event_t* ev) {
        auto* self = static_cast<Impl*>(ctx);
        auto* t = belle_sip_transaction_terminated_event_get_client_transaction(ev);
        // A transaction that already had its outcome has left the set by now. One still in it
        // ended without a final answer.
        if (t && self->pending.count(t)) {
            self->owner->handleFinal(503, nullptr);
            self->finish(t);
        }
    }
    // Runs when belle-sip needs credentials for the digest, as it does while sendRegister adds the
    // authorization. Other modes get no credentials.
    static void onAuth(void* ctx, belle_sip_auth_event_t* ev) {
        auto* self = static_cast<Impl*>(ctx);
        if (belle_sip_auth_event_get_mode(ev) != BELLE_SIP_AUTH_MODE_HTTP_DIGEST) return;
        const auto& c = self->owner->config_;
        belle_sip_auth_event_set_username(ev, c.user.c_str());
        belle_sip_auth_event_set_passwd(ev, c.password.c_str());
    }
};

SipRegistration::SipRegistration(SipQueue& queue) : queue_(queue), impl_(std::make_unique<Impl>()) {
    impl_->owner = this;
}

SipRegistration::~SipRegistration() {
    // Both timer callbacks capture the object, so they are cancelled before anything they use goes
    // away.
    if (impl_->refreshTimer) queue_.cancel(impl_->refreshTimer);
    if (impl_->keepAliveTimer) queue_.cancel(impl_->keepAliveTimer);
    // Requests in flight are dropped without a final status. finish is not used here because it
    // erases from the set being walked.
    for (auto* t : impl_->pending) {
        belle_sip_object_unref(t);
        endPendingWork();
    }
    impl_->pending.clear();
    if (impl_->lastChallenge) belle_sip_object_unref(impl_->lastChallenge);
    // Detached while impl_ still exists, since the callbacks would otherwise be handed a dangling
    // context.
    if (impl_->provider && impl_->listener) belle_sip_provider_remove_sip_listener(impl_->provider, impl_->listener);
    // Events the stack put off to the loop's next turn may still read them.
    queue_.releaseOnNextTurn(impl_->provider);
    queue_.releaseOnNextTurn(impl_->lp);
    if (impl_->listener) belle_sip_object_unref(impl_->listener);
}

bool SipRegistration::start() {
    if (impl_->provider) return true;
    auto* stack = queue_.stack();
    if (!stack) {  // the stack's libraries cannot be loaded
        logLine(LogLevel::Error, "SIP registration cannot start: " + SipLibrary::error());
        return false;
    }
    impl_->lp = belle_sip_stack_create_listening_point(stack, config_.bindHost.c_str(),
                                                       BELLE_SIP_LISTENING_POINT_RANDOM_PORT, "TCP");
    if (!impl_->lp) return false;
    // The object's own reference, paired with the release in the destructor.
    belle_sip_object_ref(impl_->lp);
    impl_->provider = belle_sip_stack_create_provider(stack, impl_->lp);
    belle_sip_listener_callbacks_t cbs{};
    cbs.process_response_event = &Impl::onResponse;
    cbs.process_timeout = &Impl::onTimeout;
    cbs.process_io_error = &Impl::onIoError;
    cbs.process_transaction_terminated = &Impl::onTerminated;
    cbs.process_auth_requested = &Impl::onAuth;
    impl_->listener = belle_sip_listener_create_from_callbacks(&cbs, impl_.get());
    belle_sip_provider_add_sip_listener(impl_->provider, impl_->listener);
    return true;
}

belle_sip_provider_t* SipRegistration::provider() const { return impl_->provider; }

bool SipRegistration::configure(const SipAccountConfig& config) {
    // Both addresses are tried before config_ changes, so a refusal also leaves the old challenge
    // and timers in place.
    for (const std::string* uri : {&config.accountUri, &config.registrarUri}) {
        belle_sip_uri_t* parsed = belle_sip_uri_parse(uri->c_str());
        if (!parsed) return false;
        belle_sip_object_unref(parsed);
    }
    config_ = config;
    // The challenge belongs to the former login, so the new account's first request goes out
    // without authorization.
    if (impl_->lastChallenge) {
        belle_sip_object_unref(impl_->lastChallenge);
        impl_->lastChallenge = nullptr;
    }
    if (impl_->callId.empty()) {
        char token[24];
        impl_->callId = belle_sip_random_token(token, sizeof token);
    }
    // Without a provider only the settings are stored. start sends nothing itself, so after that
    // order a refresh or another configure has to.
    if (impl_->provider) sendRegister(false);
    armKeepAlive();
    return true;
}

// Each timer fires once, sends one keep-alive and arms the next. Cancelling the old timer first
// keeps a reconfigured account from running two chains.
void SipRegistration::armKeepAlive() {
    if (impl_->keepAliveTimer) queue_.cancel(impl_->keepAliveTimer);
    impl_->keepAliveTimer = 0;
    if (config_.keepAliveInterval <= 0 || !impl_->lp) return;
    impl_->keepAliveTimer = queue_.after(Duration(config_.keepAliveInterval), [this] {
        impl_->keepAliveTimer = 0;
        belle_sip_listening_point_send_keep_alive(impl_->lp);
        ++keepAlives_;
        armKeepAlive();
    });
}

void SipRegistration::refresh() {
    // With a stored challenge the authorization goes along at once, which saves a round trip while
    // the registrar still accepts the nonce. If it does not, handleFinal answers the new
    // challenge.
    if (impl_->provider && !config_.accountUri.empty()) sendRegister(impl_->lastChallenge != nullptr);
}

void SipRegistration::sendRegister(bool withAuth) {
    const auto& c = config_;
    belle_sip_uri_t* requestUri = belle_sip_uri_parse(c.registrarUri.c_str());
    belle_sip_uri_t* aor = belle_sip_uri_parse(c.accountUri.c_str());
    if (!requestUri || !aor) {
        if (requestUri) belle_sip_object_unref(requestUri);
        if (aor) belle_sip_object_unref(aor);
        handleFinal(400, nullptr);
        return;
    }
    char tag[16];
    // From takes a clone because To takes the parsed address itself, so each header has its own
    // URI object.
    auto* from = belle_sip_header_from_create(
        belle_sip_header_address_create(nullptr, BELLE_SIP_URI(belle_sip_object_clone(BELLE_SIP_OBJECT(aor)))),
        belle_sip_random_token(tag, sizeof tag));
    auto* to = belle_sip_header_to_create(belle_sip_header_address_create(nullptr, aor), nullptr);
    auto* callId = belle_sip_header_call_id_new();
    belle_sip_header_call_id_set_call_id(callId, impl_->callId.c_str());
    auto* req = belle_sip_request_create(requestUri, "REGISTER", callId,
                                         belle_sip_header_cseq_create(++impl_->cseq, "REGISTER"), from, to,
                                         belle_sip_header_via_new(), 70);
    auto* msg = BELLE_SIP_MESSAGE(req);
    if (!c.proxyUri.empty()) {
        std::string route = "<" + c.proxyUri + ">";
        if (auto* r = belle_sip_header_route_parse(("Route: " + route).c_str())) {
            belle_sip_message_add_header(msg, BELLE_SIP_HEADER(r));
        }
    }
    // The contact's host and port are filled in by the transport when sent.
    std::string contact = "Contact: <sip:" + c.user + "@127.0.0.1;transport=tcp>";
    // The instance id together with reg-id lets a registrar that supports outbound replace this
    // device's earlier flow instead of adding a binding beside it.
    if (!c.instanceId.empty()) contact += ";+sip.instance=\"<urn:uuid:" + c.instanceId + ">\";reg-id=1";
    if (auto* h = belle_sip_header_contact_parse(contact.c_str())) {
        belle_sip_header_contact_set_automatic(h, 1);
        belle_sip_message_add_header(msg, BELLE_SIP_HEADER(h));
    }
    belle_sip_message_add_header(msg, BELLE_SIP_HEADER(belle_sip_header_expires_create(c.expires)));
    if (!c.userAgent.empty())
        belle_sip_message_add_header(msg, belle_sip_header_create("User-Agent", c.userAgent.c_str()));
    belle_sip_message_add_header(msg, belle_sip_header_create("Supported", "outbound, path"));
    for (const auto& [name, value] : c.extraHeaders) {
        belle_sip_message_add_header(msg, belle_sip_header_create(name.c_str(), value.c_str()));
    }
    if (withAuth && impl_->lastChallenge) {
        belle_sip_provider_add_authorization(impl_->provider, req, impl_->lastChallenge, nullptr, nullptr, nullptr);
    }
    auto* t = belle_sip_provider_create_client_transaction(impl_->provider, req);
    // The reference keeps the transaction valid while the set holds it. The insert comes before
    // sending because the callbacks drop events for transactions they do not find.
    belle_sip_object_ref(t);
    impl_->pending.insert(t);
    beginPendingWork();
    ++sent_;
    if (belle_sip_client_transaction_send_request(t) != 0) {
        // Finishing first means that a later terminated event finds nothing pending and does not
        // report the failure again.
        impl_->finish(t);
        handleFinal(503, nullptr);
    }
}

// With a wrong password the first 401 raises the counter to 1 and sends again without calling
// onFinal; the second falls through, resets the counter to 0 and is reported as 401.
void SipRegistration::handleFinal(int code, belle_sip_response_t* resp) {
    if ((code == 401 || code == 407) && resp) {
        // One fresh challenge is answered; a second in a row means the credentials are wrong.
        if (impl_->challengesInRow++ == 0) {
            // The response came with the event, so it needs a reference of its own to last beyond
            // the callback.
            belle_sip_object_ref(resp);
            if (impl_->lastChallenge) belle_sip_object_unref(impl_->lastChallenge);
            impl_->lastChallenge = resp;
            sendRegister(true);
            return;
        }
    }
    impl_->challengesInRow = 0;
    lastStatus_ = code;
    if (code >= 200 && code < 300) {
        // The requested expiry is the fallback, an Expires header overrides it, and an expires
        // value on the contact overrides both.
        int granted = config_.expires;
        if (resp) {
            if (auto* e = belle_sip_message_get_header_by_type(BELLE_SIP_MESSAGE(resp), belle_sip_header_expires_t)) {
                granted = belle_sip_header_expires_get_expires(e);
            }
            if (auto* ct = belle_sip_message_get_header_by_type(BELLE_SIP_MESSAGE(resp), belle_sip_header_contact_t)) {
                int e = belle_sip_header_contact_get_expires(ct);
                if (e >= 0) granted = e;
            }
        }
        granted_ = granted;
        if (impl_->refreshTimer) queue_.cancel(impl_->refreshTimer);
        // With a margin of 10, a grant of 900 waits 890 seconds, while a grant of 8 is not above
        // the margin and waits 4.
        double wait = granted > config_.refreshMargin ? granted - config_.refreshMargin : granted / 2.0;
        impl_->refreshTimer = queue_.after(Duration(wait), [this] {
            impl_->refreshTimer = 0;
            refresh();
        });
    }
    // Comes last so that the handler sees the new status, expiry and timer.
    if (onFinal) onFinal(code);
}

}  // namespace platform
