#include "platform/sip/SipCallAgent.h"

#include <belle-sip/belle-sip.h>

#include <sstream>

#include "platform/sip/SipQueue.h"

namespace platform {

struct SipCallAgent::Impl {
    SipCallAgent* owner = nullptr;
    belle_sip_listening_point_t* lp = nullptr;
    belle_sip_provider_t* provider = nullptr;
    belle_sip_listener_t* listener = nullptr;
    belle_sip_client_transaction_t* inviting = nullptr;
    Answered done;
    belle_sip_dialog_t* dialog = nullptr;  // the established call placed here
    belle_sip_client_transaction_t* byeing = nullptr;

    void finishBye() {
        if (!byeing) return;
        belle_sip_object_unref(byeing);
        byeing = nullptr;
        SipQueue::releaseWork();
    }

    void finishInvite() {
        if (!inviting) return;
        belle_sip_object_unref(inviting);
        inviting = nullptr;
        SipQueue::releaseWork();
    }

    static std::string body(belle_sip_message_t* m) {
        const char* b = belle_sip_message_get_body(m);
        return b ? std::string(b, belle_sip_message_get_body_size(m)) : std::string();
    }

    static void onRequest(void* ctx, const belle_sip_request_event_t* ev) {
        auto* self = static_cast<Impl*>(ctx);
        auto* req = belle_sip_request_event_get_request(ev);
        std::string method = belle_sip_request_get_method(req);
        if (method == "ACK") return;  // the 2xx's ACK ends nothing here
        auto* st = belle_sip_provider_create_server_transaction(self->provider, req);
        int code = 200;
        std::string answer;
        if (method == "INVITE") {
            // No server dialog: over TCP the 200 needs no retransmission until the ACK.
            std::string offer = body(BELLE_SIP_MESSAGE(req));
            answer = self->owner->onIncoming ? self->owner->onIncoming(offer) : std::string();
            if (answer.empty()) code = 488;
        } else if (method == "BYE") {
            ++self->owner->byes_;
        } else {
            code = 405;
        }
        auto* resp = belle_sip_response_create_from_request(req, code);
        if (auto* to = belle_sip_message_get_header_by_type(resp, belle_sip_header_to_t))
            if (!belle_sip_header_to_get_tag(to)) belle_sip_header_to_set_random_tag(to);
        if (code == 200 && method == "INVITE") {
            auto* contact = belle_sip_header_contact_parse("Contact: <sip:callee@127.0.0.1;transport=tcp>");
            belle_sip_header_contact_set_automatic(contact, 1);
            belle_sip_message_add_header(BELLE_SIP_MESSAGE(resp), BELLE_SIP_HEADER(contact));
            belle_sip_message_add_header(BELLE_SIP_MESSAGE(resp),
                                         belle_sip_header_create("Content-Type", "application/sdp"));
            belle_sip_message_set_body(BELLE_SIP_MESSAGE(resp), answer.data(), answer.size());
        }
        belle_sip_server_transaction_send_response(st, resp);
    }

    static void onResponse(void* ctx, const belle_sip_response_event_t* ev) {
        auto* self = static_cast<Impl*>(ctx);
        auto* t = belle_sip_response_event_get_client_transaction(ev);
        auto* resp = belle_sip_response_event_get_response(ev);
        if (!t || !resp) return;
        int code = belle_sip_response_get_status_code(resp);
        if (code < 200) return;
        if (t == self->byeing) {
            self->finishBye();
            ++self->owner->byesAnswered_;
            return;
        }
        if (t != self->inviting) return;
        std::string answer;
        if (code < 300) {
            answer = body(BELLE_SIP_MESSAGE(resp));
            self->sendAck(t);
        }
        auto done = std::move(self->done);
        self->finishInvite();
        if (done) done(code, answer);
    }

    static void onTimeout(void* ctx, const belle_sip_timeout_event_t* ev) {
        auto* self = static_cast<Impl*>(ctx);
        if (belle_sip_timeout_event_get_client_transaction(ev) == self->byeing) self->finishBye();
        if (belle_sip_timeout_event_get_client_transaction(ev) != self->inviting) return;
        auto done = std::move(self->done);
        self->finishInvite();
        if (done) done(408, "");
    }

    static void onIoError(void* ctx, const belle_sip_io_error_event_t* ev) {
        auto* self = static_cast<Impl*>(ctx);
        auto* src = belle_sip_io_error_event_get_source(ev);
        if (!self->inviting || src != BELLE_SIP_OBJECT(self->inviting)) return;
        auto done = std::move(self->done);
        self->finishInvite();
        if (done) done(503, "");
    }

    void sendAck(belle_sip_client_transaction_t* t) {
        auto* d = belle_sip_transaction_get_dialog(BELLE_SIP_TRANSACTION(t));
        if (!d) return;
        auto* inv = belle_sip_transaction_get_request(BELLE_SIP_TRANSACTION(t));
        auto* cseq = belle_sip_message_get_header_by_type(BELLE_SIP_MESSAGE(inv), belle_sip_header_cseq_t);
        if (auto* ack = belle_sip_dialog_create_ack(d, belle_sip_header_cseq_get_seq_number(cseq))) {
            belle_sip_dialog_send_ack(d, ack);
            if (dialog) belle_sip_object_unref(dialog);
            dialog = d;
            belle_sip_object_ref(dialog);
        }
    }
};

SipCallAgent::SipCallAgent(SipQueue& queue) : queue_(queue), impl_(std::make_unique<Impl>()) { impl_->owner = this; }

SipCallAgent::~SipCallAgent() {
    impl_->finishInvite();
    impl_->finishBye();
    if (impl_->dialog) belle_sip_object_unref(impl_->dialog);
    if (impl_->provider) {
        if (impl_->listener) belle_sip_provider_remove_sip_listener(impl_->provider, impl_->listener);
        belle_sip_object_unref(impl_->provider);
    }
    if (impl_->lp) belle_sip_object_unref(impl_->lp);
    if (impl_->listener) belle_sip_object_unref(impl_->listener);
}

bool SipCallAgent::start(const std::string& host, int port) {
    if (impl_->provider) return true;
    auto* stack = queue_.stack();
    impl_->lp = belle_sip_stack_create_listening_point(stack, host.c_str(),
                                                       port > 0 ? port : BELLE_SIP_LISTENING_POINT_RANDOM_PORT, "TCP");
    if (!impl_->lp) return false;
    belle_sip_object_ref(impl_->lp);
    impl_->provider = belle_sip_stack_create_provider(stack, impl_->lp);
    belle_sip_listener_callbacks_t cbs{};
    cbs.process_request_event = &Impl::onRequest;
    cbs.process_response_event = &Impl::onResponse;
    cbs.process_timeout = &Impl::onTimeout;
    cbs.process_io_error = &Impl::onIoError;
    impl_->listener = belle_sip_listener_create_from_callbacks(&cbs, impl_.get());
    belle_sip_provider_add_sip_listener(impl_->provider, impl_->listener);
    return true;
}

int SipCallAgent::localPort() const { return impl_->lp ? belle_sip_listening_point_get_port(impl_->lp) : 0; }

void SipCallAgent::invite(const std::string& targetUri, const std::string& fromUri, const std::string& offer,
                          Answered done) {
    auto* target = belle_sip_uri_parse(targetUri.c_str());
    auto* fromAddr = belle_sip_uri_parse(fromUri.c_str());
    if (!target || !fromAddr || impl_->inviting || !impl_->provider) {
        if (target) belle_sip_object_unref(target);
        if (fromAddr) belle_sip_object_unref(fromAddr);
        if (done) done(400, "");
        return;
    }
    char tag[16];
    auto* from = belle_sip_header_from_create(belle_sip_header_address_create(nullptr, fromAddr),
                                              belle_sip_random_token(tag, sizeof tag));
    auto* to = belle_sip_header_to_create(
        belle_sip_header_address_create(nullptr, BELLE_SIP_URI(belle_sip_object_clone(BELLE_SIP_OBJECT(target)))),
        nullptr);
    auto* req =
        belle_sip_request_create(target, "INVITE", belle_sip_provider_create_call_id(impl_->provider),
                                 belle_sip_header_cseq_create(1, "INVITE"), from, to, belle_sip_header_via_new(), 70);
    auto* msg = BELLE_SIP_MESSAGE(req);
    auto* contact = belle_sip_header_contact_parse("Contact: <sip:caller@127.0.0.1;transport=tcp>");
    belle_sip_header_contact_set_automatic(contact, 1);
    belle_sip_message_add_header(msg, BELLE_SIP_HEADER(contact));
    belle_sip_message_add_header(msg, belle_sip_header_create("Content-Type", "application/sdp"));
    belle_sip_message_set_body(msg, offer.data(), offer.size());
    auto* t = belle_sip_provider_create_client_transaction(impl_->provider, req);
    belle_sip_object_ref(t);
    belle_sip_provider_create_dialog(impl_->provider, BELLE_SIP_TRANSACTION(t));
    impl_->inviting = t;
    impl_->done = std::move(done);
    SipQueue::holdWork();
    if (belle_sip_client_transaction_send_request(t) != 0) {
        auto d = std::move(impl_->done);
        impl_->finishInvite();
        if (d) d(503, "");
    }
}

bool SipCallAgent::hangUp() {
    if (!impl_->dialog) return false;
    auto* bye = belle_sip_dialog_create_request(impl_->dialog, "BYE");
    belle_sip_object_unref(impl_->dialog);
    impl_->dialog = nullptr;
    if (!bye) return false;
    auto* t = belle_sip_provider_create_client_transaction(impl_->provider, bye);
    belle_sip_object_ref(t);
    impl_->finishBye();
    impl_->byeing = t;
    SipQueue::holdWork();
    if (belle_sip_client_transaction_send_request(t) == 0) return true;
    impl_->finishBye();
    return false;
}

std::string relayOnlySdp(const std::string& host, int port) {
    std::ostringstream s;
    s << "v=0\r\no=- 1 1 IN IP4 " << host << "\r\ns=-\r\nc=IN IP4 " << host << "\r\nt=0 0\r\n"
      << "m=audio " << port << " RTP/AVP 18 96\r\n"
      << "a=rtpmap:18 G729/8000\r\na=fmtp:18 annexb=no\r\na=rtpmap:96 telephone-event/8000\r\n"
      << "a=candidate:1 1 UDP 16777215 " << host << " " << port << " typ relay raddr " << host << " rport " << port
      << "\r\n";
    return s.str();
}

SdpCandidates sdpCandidates(const std::string& sdp) {
    SdpCandidates out;
    std::istringstream in(sdp);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("a=candidate:", 0) != 0) continue;
        std::istringstream f(line);
        std::string foundation, component, transport, priority, host, typ, type;
        int port = 0;
        f >> foundation >> component >> transport >> priority >> host >> port >> typ >> type;
        if (typ == "typ" && type == "relay")
            out.relay.emplace_back(host, port);
        else
            ++out.others;
    }
    return out;
}

}  // namespace platform
