/*
 * Carries one SIP call at a time on top of belle-sip, from either side. Public methods open a
 * transaction and store it in `Impl`. The stack then reports requests, responses, timeouts and I/O
 * errors to the static callbacks, which compare the event's transaction or dialog with the stored
 * pointers to decide what it means. Those pointers are the call's whole state: `inviting` or
 * `incoming` while it is being set up, `dialog` once it is answered. State is changed before the
 * owner's final-status and hang-up callbacks run, since they may call straight back in. Nothing is
 * locked, and `start` or `attach` must come before a call can be placed.
 */
#include "platform/sip/SipCallAgent.h"

#include <belle-sip/belle-sip.h>

#include <sstream>

#include "platform/base/Log.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/PendingWork.h"
#include "platform/sip/SipLibrary.h"
#include "platform/sip/SipQueue.h"

namespace platform {

namespace {

// Takes the length from the stack instead of searching for a terminating zero, so a body with zero
// bytes in it comes through whole. No body gives "".
std::string body(belle_sip_message_t* m) {
    const char* b = belle_sip_message_get_body(m);
    return b ? std::string(b, belle_sip_message_get_body_size(m)) : std::string();
}

// The stack allocates the text and leaves it to the caller, so it is copied and then freed with
// the stack's own function.
std::string text(void* object) {
    char* s = belle_sip_object_to_string(object);
    std::string out = s ? s : "";
    belle_sip_free(s);
    return out;
}

// Whether `req` belongs to the call of `dialog` (its Call-ID).
bool sameCall(belle_sip_dialog_t* dialog, belle_sip_request_t* req) {
    // Only the Call-ID is compared, not the tags, so a request counts as ours even when the stack
    // could not match it to the dialog. A request without a Call-ID never matches.
    auto* mine = belle_sip_dialog_get_call_id(dialog);
    auto* theirs = belle_sip_message_get_header_by_type(BELLE_SIP_MESSAGE(req), belle_sip_header_call_id_t);
    if (!mine || !theirs) return false;
    return std::string(belle_sip_header_call_id_get_call_id(mine)) == belle_sip_header_call_id_get_call_id(theirs);
}

// A stack event being handled is work in flight for the test pump, so that what the
// agent's owner does in its callback (hand-overs to the main thread among them) is
// waited for, not only the answer the far side may already have seen.
struct CountedEvent {
    // Copying is deleted because each begin must meet exactly one end; a copy would end the same
    // unit twice.
    struct Unit {
        Unit() { beginPendingWork(); }
        ~Unit() { endPendingWork(); }
        Unit(const Unit&) = delete;
        Unit& operator=(const Unit&) = delete;
    } unit;
    // Declared after `unit`, so it is destroyed before it: the unit of pending work is the last
    // thing to end when the event is over.
    PendingWorkScope running;
};

// Gives back the one reference a slot holds and clears the slot, so a second call on it does
// nothing.
template <typename T>
void drop(T*& object) {
    if (object) belle_sip_object_unref(object);
    object = nullptr;
}

// The new object is referenced before the old one is released. When both are the same object, as
// after a re-INVITE's ACK, releasing first could destroy it.
template <typename T>
void keep(T*& slot, T* object) {
    if (object) belle_sip_object_ref(object);
    drop(slot);
    slot = object;
}

}  // namespace

// Each transaction pointer and `dialog` holds one reference of ours, given back through drop(). A
// non-null `inviting`, `byeing` or `reinviting` also stands for one open unit of pending work, so
// clear them through their finish methods, or that count stays up.
struct SipCallAgent::Impl {
    SipCallAgent* owner = nullptr;
    // Set only by start(); it stays null when the provider is shared through attach().
    belle_sip_listening_point_t* lp = nullptr;
    belle_sip_provider_t* provider = nullptr;  // one reference of ours
    belle_sip_listener_t* listener = nullptr;
    // The call placed here.
    belle_sip_client_transaction_t* inviting = nullptr;
    // Waits here from invite() until the final status, then is moved out before it is called.
    Answered done;
    // Limits the retry with credentials to one for each call; invite() clears it.
    bool authTried = false;
    // Our BYE outlives the call: hangUp() has already let `dialog` go when this is set.
    belle_sip_client_transaction_t* byeing = nullptr;
    belle_sip_client_transaction_t* reinviting = nullptr;
    Answered reinviteDone;
    // The call taken here, while not yet answered.
    belle_sip_server_transaction_t* incoming = nullptr;
    // The established call (either side).
    belle_sip_dialog_t* dialog = nullptr;

    // `byeing` is left out on purpose, so a new call can be placed or taken while the last one's
    // BYE still waits for its answer.
    bool busy() const { return inviting || incoming || dialog; }

    // Lets the call's dialog go with its timers (an answer still waiting for its ACK
    // would otherwise keep one).
    void endDialog() {
        if (!dialog) return;
        if (belle_sip_dialog_is_server(dialog)) belle_sip_dialog_delete(dialog);
        drop(dialog);
    }

    // The null check keeps the pending count balanced: the answer, a timeout, an I/O error and the
    // destructor may each come here, but only the first finds a BYE to end.
    void finishBye() {
        if (!byeing) return;
        drop(byeing);
        endPendingWork();
    }

    // The slot is cleared before the callback runs, so the callback may start another re-INVITE at
    // once. A `code` of 0 is used where nobody is to be told, after `reinviteDone` has been
    // emptied.
    void finishReinvite(int code, const std::string& answer) {
        if (!reinviting) return;
        drop(reinviting);
        endPendingWork();
        if (auto d = std::move(reinviteDone)) d(code, answer);
    }

    // Ends the INVITE without telling `done`; callers that owe an answer take `done` out first, as
    // tellDone() does.
    void finishInvite() {
        if (!inviting) return;
        drop(inviting);
        endPendingWork();
    }

    // For endings without a response to show, such as 408 on a timeout or 503 on a failed send:
    // `onResponse` is not called. The INVITE is finished first, so `done` may place the next call.
    void tellDone(int code, const std::string& answer) {
        auto d = std::move(done);
        finishInvite();
        if (d) d(code, answer);
    }

    bool fromTrustedHost(belle_sip_request_t* req) const {
        if (owner->trustedHost.empty()) return true;
        auto* via = belle_sip_message_get_header_by_type(BELLE_SIP_MESSAGE(req), belle_sip_header_via_t);
        if (!via) return false;
        // The "received" parameter is the source address noted by the receiving side, so it goes
        // before the host the sender wrote. The comparison is plain text: a host name does not
        // match its own numeric address.
        const char* received = belle_sip_header_via_get_received(via);
        const char* host = received ? received : belle_sip_header_via_get_host(via);
        return host && owner->trustedHost == host;
    }

    // Builds and sends one response on `st`. An empty `sdp` means neither body nor Contact, which
    // suits refusals, 180 and the answers to BYE and CANCEL.
    void respond(belle_sip_server_transaction_t* st, belle_sip_request_t* req, int code, const std::string& sdp = "",
                 const Headers& extra = {}, const std::string& phrase = "") {
        auto* resp = belle_sip_response_create_from_request(req, code);
        if (!phrase.empty()) belle_sip_response_set_reason_phrase(resp, phrase.c_str());
        for (const auto& [name, value] : extra)
            belle_sip_message_add_header(BELLE_SIP_MESSAGE(resp), belle_sip_header_create(name.c_str(), value.c_str()));
        // The To tag is this side's half of the dialog's identity, so one is added when the
        // request came without it. A request inside a dialog already has it, and it must stay the
        // same.
        if (auto* to = belle_sip_message_get_header_by_type(resp, belle_sip_header_to_t))
            if (!belle_sip_header_to_get_tag(to)) belle_sip_header_to_set_random_tag(to);
        if (!sdp.empty()) {
            // The address written here is a placeholder: an automatic contact is filled in by the
            // stack with the address really used.
            auto* contact = belle_sip_header_contact_parse("Contact: <sip:callee@127.0.0.1;transport=tcp>");
            belle_sip_header_contact_set_automatic(contact, 1);
            belle_sip_message_add_header(BELLE_SIP_MESSAGE(resp), BELLE_SIP_HEADER(contact));
            belle_sip_message_add_header(BELLE_SIP_MESSAGE(resp),
                                         belle_sip_header_create("Content-Type", "application/sdp"));
            belle_sip_message_set_body(BELLE_SIP_MESSAGE(resp), sdp.data(), sdp.size());
        }
        belle_sip_server_transaction_send_response(st, resp);
    }

    // Answers the waiting incoming INVITE with a final status; 2xx keeps its dialog.
    bool finishIncoming(int code, const std::string& sdp, const std::string& phrase = "") {
        if (!incoming) return false;
        // The request and the dialog belong to the transaction, so they are fetched and used
        // before `incoming` is dropped below.
        auto* req = belle_sip_transaction_get_request(BELLE_SIP_TRANSACTION(incoming));
        auto* d = belle_sip_transaction_get_dialog(BELLE_SIP_TRANSACTION(incoming));
        respond(incoming, req, code, sdp, {}, phrase);
        // From here a 2xx call counts as established. Any other final status leaves `dialog`
        // empty, and the agent is free again once `incoming` is dropped.
        if (code < 300) keep(dialog, d);
        drop(incoming);
        return true;
    }

    static void onRequest(void* ctx, const belle_sip_request_event_t* ev) {
        CountedEvent counted;
        auto* self = static_cast<Impl*>(ctx);
        auto* req = belle_sip_request_event_get_request(ev);
        std::string method = belle_sip_request_get_method(req);
        // Leaves before a server transaction is made, because an ACK is never answered.
        if (method == "ACK") return;  // completes the dialog; nothing to do here
        auto* st = belle_sip_provider_create_server_transaction(self->provider, req);
        if (method == "INVITE") {
            // Inside a call: the stack knows its dialog, or it names our call (the stack
            // does not always match the far side's tags).
            auto* d = belle_sip_request_event_get_dialog(ev);
            // This test comes before the busy check; otherwise a re-INVITE of the running call
            // would be turned away with 480 like a second caller.
            bool ours = self->dialog && (d == self->dialog || sameCall(self->dialog, req));
            if (d || ours) {
                std::string answer =
                    ours && self->owner->onReinvite ? self->owner->onReinvite(body(BELLE_SIP_MESSAGE(req))) : "";
                // An empty answer, or no callback at all, gives 488. `dialog` is not touched, so
                // the call stays as it was.
                self->respond(st, req, answer.empty() ? 488 : 200, answer);
            } else if (!self->fromTrustedHost(req)) {
                self->respond(st, req, 403);
            } else if (self->busy()) {
                self->respond(st, req, 480);
            } else {
                self->takeInvite(st, req);
            }
        } else if (method == "BYE") {
            ++self->owner->byes_;
            auto* d = belle_sip_request_event_get_dialog(ev);
            bool ours = self->dialog && (d == self->dialog || sameCall(self->dialog, req));
            Headers extra;
            // The headers are asked for while the dialog is still held, and the 200 is sent before
            // endDialog() lets it go.
            if (ours && self->owner->byeAnswerHeaders) extra = self->owner->byeAnswerHeaders();
            self->respond(st, req, 200, "", extra);
            if (ours) {
                self->endDialog();
                // Told last, with `dialog` already cleared: hangUp() called from here finds no
                // established call to end, and a new call can be placed.
                if (self->owner->onRemoteHangup) self->owner->onRemoteHangup();
            }
        } else if (method == "CANCEL") {
            // Two answers are needed: 200 for the CANCEL itself, and 487 for the INVITE that is
            // still waiting on its own transaction.
            self->respond(st, req, 200);
            if (self->incoming) {
                self->finishIncoming(487, "");
                if (self->owner->onRemoteHangup) self->owner->onRemoteHangup();
            }
        } else {
            int code = self->owner->onOtherRequest ? self->owner->onOtherRequest(method, text(req)) : 405;
            self->respond(st, req, code);
        }
    }

    // The dialog is made before any answer so that finishIncoming() can find it on the
    // transaction. `incoming` is set before the owner is told, so ring(), answer(), reject() and
    // hangUp() already work inside the callback.
    void takeInvite(belle_sip_server_transaction_t* st, belle_sip_request_t* req) {
        belle_sip_provider_create_dialog(provider, BELLE_SIP_TRANSACTION(st));
        keep(incoming, st);
        std::string offer = body(BELLE_SIP_MESSAGE(req));
        // `onIncoming` wins when both callbacks are set; `onIncomingCall` is then not called. With
        // neither set the call is declined with 488 further down.
        if (owner->onIncoming) {
            std::string answer = owner->onIncoming(offer);
            finishIncoming(answer.empty() ? 488 : 200, answer);
            return;
        }
        Incoming call;
        call.offer = offer;
        // `fromUri` stays empty when the From header holds no SIP URI; the call is offered to the
        // owner all the same.
        if (auto* from = belle_sip_message_get_header_by_type(BELLE_SIP_MESSAGE(req), belle_sip_header_from_t))
            if (auto* uri = belle_sip_header_address_get_uri(BELLE_SIP_HEADER_ADDRESS(from))) {
                char* u = belle_sip_uri_to_string(uri);
                call.fromUri = u ? u : "";
                belle_sip_free(u);
            }
        call.message = text(req);
        if (owner->onIncomingCall) {
            owner->onIncomingCall(call);
        } else {
            finishIncoming(488, "");
        }
    }

    static void onResponse(void* ctx, const belle_sip_response_event_t* ev) {
        CountedEvent counted;
        auto* self = static_cast<Impl*>(ctx);
        auto* t = belle_sip_response_event_get_client_transaction(ev);
        auto* resp = belle_sip_response_event_get_response(ev);
        if (!t || !resp) return;
        int code = belle_sip_response_get_status_code(resp);
        // Both the re-INVITE and the first INVITE bring answers to an INVITE, so they are told
        // apart by transaction and not by method.
        if (t == self->reinviting) {
            if (code < 200) return;
            std::string answer;
            if (code < 300) {
                answer = body(BELLE_SIP_MESSAGE(resp));
                // Only a 2xx needs an ACK from here; the transaction itself acknowledges other
                // final answers.
                self->sendAck(t);
            }
            self->finishReinvite(code, answer);
            return;
        }
        if (t == self->byeing) {
            // Provisional answers do not end the BYE, so it stays pending until a final one, a
            // timeout or an I/O error.
            if (code < 200) return;
            self->finishBye();
            ++self->owner->byesAnswered_;
            if (self->owner->onByeAnswered) {
                const char* phrase = belle_sip_response_get_reason_phrase(resp);
                self->owner->onByeAnswered(Response{code, phrase ? phrase : "", text(resp)});
            }
            return;
        }
        // Answers to transactions no longer stored end here, for example those to our CANCEL or to
        // a BYE that a newer one has replaced.
        if (t != self->inviting) return;
        // When the retry goes out, this 401 or 407 is not reported. When no credentials can be
        // added, it falls through and becomes the call's final status.
        if ((code == 401 || code == 407) && !self->authTried && self->retryWithAuth(t, resp)) return;
        const char* phrase = belle_sip_response_get_reason_phrase(resp);
        Response r{code, phrase ? phrase : "", text(resp)};
        if (code < 200) {
            if (self->owner->onResponse) self->owner->onResponse(r);
            return;
        }
        // The call is settled before anyone hears of it: they may hang up at once.
        std::string answer;
        if (code < 300) {
            answer = body(BELLE_SIP_MESSAGE(resp));
            self->sendAck(t);
        }
        // Held in a local because `onResponse` may already place the next call, which stores its
        // own `done` in the member.
        auto done = std::move(self->done);
        self->finishInvite();
        if (self->owner->onResponse) self->owner->onResponse(r);
        if (done) done(code, answer);
    }

    // The proxy asked for credentials: the same INVITE again with them, once.
    bool retryWithAuth(belle_sip_client_transaction_t* t, belle_sip_response_t* resp) {
        // Set before the attempt, so a second 401 or 407 is taken as final and cannot start a
        // loop.
        authTried = true;
        auto* old = belle_sip_transaction_get_request(BELLE_SIP_TRANSACTION(t));
        auto* req = BELLE_SIP_REQUEST(belle_sip_object_clone(BELLE_SIP_OBJECT(old)));
        auto* cseq = belle_sip_message_get_header_by_type(BELLE_SIP_MESSAGE(req), belle_sip_header_cseq_t);
        // The new request keeps the Call-ID but needs a higher number: the first INVITE carries 1,
        // this one 2. sendAck() reads the number from the transaction's request, so the ACK then
        // carries 2 as well.
        belle_sip_header_cseq_set_seq_number(cseq, belle_sip_header_cseq_get_seq_number(cseq) + 1);
        // The old Via carries the first transaction's branch. A fresh one lets the stack give the
        // new transaction a branch of its own.
        belle_sip_message_remove_header(BELLE_SIP_MESSAGE(req), "Via");
        belle_sip_message_add_header(BELLE_SIP_MESSAGE(req), BELLE_SIP_HEADER(belle_sip_header_via_new()));
        if (belle_sip_provider_add_authorization(provider, req, resp, nullptr, nullptr, nullptr) != 0) {
            belle_sip_object_unref(req);
            return false;
        }
        auto* next = belle_sip_provider_create_client_transaction(provider, req);
        belle_sip_provider_create_dialog(provider, BELLE_SIP_TRANSACTION(next));
        belle_sip_object_ref(next);
        // Uses drop() and not finishInvite(): the unit of pending work begun in invite() passes on
        // to the new transaction.
        drop(inviting);
        inviting = next;
        // Returns true even when sending fails, because tellDone() has then settled the call and
        // the caller must not report it again.
        if (belle_sip_client_transaction_send_request(next) != 0) tellDone(503, "");
        return true;
    }

    // A BYE that times out is ended quietly: it does not count as answered and `onByeAnswered` is
    // not called. The INVITEs report 408 as if the far side had sent it.
    static void onTimeout(void* ctx, const belle_sip_timeout_event_t* ev) {
        CountedEvent counted;
        auto* self = static_cast<Impl*>(ctx);
        auto* t = belle_sip_timeout_event_get_client_transaction(ev);
        if (t && t == self->byeing) self->finishBye();
        if (t && t == self->reinviting) self->finishReinvite(408, "");
        if (t && t == self->inviting) self->tellDone(408, "");
    }

    // The source may be some other stack object, so it is compared with each stored transaction.
    // INVITEs end with 503, a BYE without notice.
    static void onIoError(void* ctx, const belle_sip_io_error_event_t* ev) {
        CountedEvent counted;
        auto* self = static_cast<Impl*>(ctx);
        auto* src = belle_sip_io_error_event_get_source(ev);
        if (self->byeing && src == BELLE_SIP_OBJECT(self->byeing)) self->finishBye();
        if (self->reinviting && src == BELLE_SIP_OBJECT(self->reinviting)) self->finishReinvite(503, "");
        if (self->inviting && src == BELLE_SIP_OBJECT(self->inviting)) self->tellDone(503, "");
    }

    void sendAck(belle_sip_client_transaction_t* t) {
        auto* d = belle_sip_transaction_get_dialog(BELLE_SIP_TRANSACTION(t));
        if (!d) d = dialog;  // a re-INVITE's transaction may not carry it
        if (!d) return;
        auto* inv = belle_sip_transaction_get_request(BELLE_SIP_TRANSACTION(t));
        // An ACK must carry the sequence number of the INVITE it acknowledges, so the number is
        // read from that request.
        auto* cseq = belle_sip_message_get_header_by_type(BELLE_SIP_MESSAGE(inv), belle_sip_header_cseq_t);
        if (auto* ack = belle_sip_dialog_create_ack(d, belle_sip_header_cseq_get_seq_number(cseq))) {
            belle_sip_dialog_send_ack(d, ack);
            // For a call placed here, this is where `dialog` is first set and the call becomes
            // established.
            keep(dialog, d);
        }
    }
};

SipCallAgent::SipCallAgent(SipQueue& queue) : queue_(queue), impl_(std::make_unique<Impl>()) { impl_->owner = this; }

SipCallAgent::~SipCallAgent() {
    // The listener goes first, so nothing that ends below can call back into an `Impl` being torn
    // down.
    if (impl_->provider && impl_->listener) belle_sip_provider_remove_sip_listener(impl_->provider, impl_->listener);
    // Our transactions end here, not when the provider goes: a provider that ends a
    // transaction with a dialog while it is destroyed puts the dialog's end off to the
    // loop's next turn, where it reads the freed provider.
    for (void* t : {static_cast<void*>(impl_->inviting), static_cast<void*>(impl_->byeing),
                    static_cast<void*>(impl_->reinviting), static_cast<void*>(impl_->incoming)}) {
        auto* transaction = static_cast<belle_sip_transaction_t*>(t);
        if (transaction && belle_sip_transaction_get_state(transaction) != BELLE_SIP_TRANSACTION_TERMINATED)
            belle_sip_transaction_terminate(transaction);
    }
    // finishInvite() and not tellDone(): a call still being placed ends without its `done` being
    // called. The re-INVITE's callback is emptied below for the same reason.
    impl_->finishInvite();
    impl_->finishBye();
    impl_->reinviteDone = nullptr;
    impl_->finishReinvite(0, "");
    drop(impl_->incoming);
    if (impl_->dialog && belle_sip_dialog_get_state(impl_->dialog) != BELLE_SIP_DIALOG_TERMINATED)
        belle_sip_dialog_delete(impl_->dialog);
    drop(impl_->dialog);
    // The dialogs ended above are told to the provider's listeners on the loop's next
    // turn: our provider (attached or our own) and its listening point live until then.
    queue_.releaseOnNextTurn(std::exchange(impl_->provider, nullptr));
    queue_.releaseOnNextTurn(std::exchange(impl_->lp, nullptr));
    drop(impl_->listener);
}

namespace {
// The stack gets a bare pointer to `impl`, so the listener must be removed before `impl` dies.
// Events without a callback here stay null and are not heard.
belle_sip_listener_t* makeListener(SipCallAgent::Impl* impl) {
    belle_sip_listener_callbacks_t cbs{};
    cbs.process_request_event = &SipCallAgent::Impl::onRequest;
    cbs.process_response_event = &SipCallAgent::Impl::onResponse;
    cbs.process_timeout = &SipCallAgent::Impl::onTimeout;
    cbs.process_io_error = &SipCallAgent::Impl::onIoError;
    return belle_sip_listener_create_from_callbacks(&cbs, impl);
}
}  // namespace

bool SipCallAgent::start(const std::string& host, int port) {
    // A second start(), or one after attach(), changes nothing and reports success; its host and
    // port are not used.
    if (impl_->provider) return true;
    auto* stack = queue_.stack();
    if (!stack) {  // the stack's libraries cannot be loaded
        logLine(LogLevel::Error, "SIP call agent cannot start: " + SipLibrary::error());
        return false;
    }
    impl_->lp = belle_sip_stack_create_listening_point(stack, host.c_str(),
                                                       port > 0 ? port : BELLE_SIP_LISTENING_POINT_RANDOM_PORT, "TCP");
    // The provider is still null here, so start() can be tried again with another port.
    if (!impl_->lp) return false;
    belle_sip_object_ref(impl_->lp);
    impl_->provider = belle_sip_stack_create_provider(stack, impl_->lp);
    impl_->listener = makeListener(impl_.get());
    belle_sip_provider_add_sip_listener(impl_->provider, impl_->listener);
    return true;
}

void SipCallAgent::attach(belle_sip_provider_t* provider) {
    if (impl_->provider || !provider) return;
    // Held until this agent's own events are over (see the destructor).
    belle_sip_object_ref(provider);
    impl_->provider = provider;
    impl_->listener = makeListener(impl_.get());
    belle_sip_provider_add_sip_listener(provider, impl_->listener);
}

int SipCallAgent::localPort() const {
    // Asks the listening point and not the caller's argument, so after start() with port 0 it
    // gives the port really taken. A shared provider is asked for its TCP point; 0 means there is
    // none yet.
    if (impl_->lp) return belle_sip_listening_point_get_port(impl_->lp);
    if (!impl_->provider) return 0;
    auto* lp = belle_sip_provider_get_listening_point(impl_->provider, "TCP");
    return lp ? belle_sip_listening_point_get_port(lp) : 0;
}

bool SipCallAgent::ring() {
    if (!impl_->incoming) return false;
    auto* req = belle_sip_transaction_get_request(BELLE_SIP_TRANSACTION(impl_->incoming));
    // Goes through respond() and not finishIncoming(), so the call keeps waiting for answer() or
    // reject() and may be rung again.
    impl_->respond(impl_->incoming, req, 180);
    return true;
}

// An empty SDP is refused because respond() would send a 200 without a body or Contact.
bool SipCallAgent::answer(const std::string& sdp) { return !sdp.empty() && impl_->finishIncoming(200, sdp); }

bool SipCallAgent::reject(int status, const std::string& phrase) {
    // A status below 300 is refused because finishIncoming() would keep the dialog as an
    // established call.
    return status >= 300 && impl_->finishIncoming(status, "", phrase);
}

void SipCallAgent::invite(const std::string& targetUri, const std::string& fromUri, const std::string& offer,
                          Answered done, const Headers& headers, const std::string& proxyUri) {
    auto* target = belle_sip_uri_parse(targetUri.c_str());
    auto* fromAddr = belle_sip_uri_parse(fromUri.c_str());
    // A bad URI, a call already up or no provider ends here, and `done` hears 400 before invite()
    // returns. Callers must be ready for that.
    if (!target || !fromAddr || impl_->busy() || !impl_->provider) {
        if (target) belle_sip_object_unref(target);
        if (fromAddr) belle_sip_object_unref(fromAddr);
        if (done) done(400, "");
        return;
    }
    char tag[16];
    auto* from = belle_sip_header_from_create(belle_sip_header_address_create(nullptr, fromAddr),
                                              belle_sip_random_token(tag, sizeof tag));
    // The To header gets its own copy of the address because `target` itself becomes the request's
    // URI. It has no tag yet; the far side adds one when it answers.
    auto* to = belle_sip_header_to_create(
        belle_sip_header_address_create(nullptr, BELLE_SIP_URI(belle_sip_object_clone(BELLE_SIP_OBJECT(target)))),
        nullptr);
    // The parties and the time name the call; a party without a usable user part gets
    // the stack's random Call-ID.
    belle_sip_header_call_id_t* callId = nullptr;
    std::string named;
    if (partiesCallId(fromUri, targetUri, Clock::now(), named) == 0) {
        callId = belle_sip_header_call_id_new();
        belle_sip_header_call_id_set_call_id(callId, named.c_str());
    } else {
        callId = belle_sip_provider_create_call_id(impl_->provider);
    }
    auto* req = belle_sip_request_create(target, "INVITE", callId, belle_sip_header_cseq_create(1, "INVITE"), from, to,
                                         belle_sip_header_via_new(), 70);
    auto* msg = BELLE_SIP_MESSAGE(req);
    // The Route header sends the request by way of the proxy while its URI still names the far
    // party. A proxy URI that does not parse adds no header.
    if (!proxyUri.empty())
        if (auto* route = belle_sip_header_route_parse(("Route: <" + proxyUri + ">").c_str()))
            belle_sip_message_add_header(msg, BELLE_SIP_HEADER(route));
    auto* contact = belle_sip_header_contact_parse("Contact: <sip:caller@127.0.0.1;transport=tcp>");
    belle_sip_header_contact_set_automatic(contact, 1);
    belle_sip_message_add_header(msg, BELLE_SIP_HEADER(contact));
    for (const auto& [name, value] : headers)
        belle_sip_message_add_header(msg, belle_sip_header_create(name.c_str(), value.c_str()));
    belle_sip_message_add_header(msg, belle_sip_header_create("Content-Type", "application/sdp"));
    belle_sip_message_set_body(msg, offer.data(), offer.size());
    auto* t = belle_sip_provider_create_client_transaction(impl_->provider, req);
    belle_sip_object_ref(t);
    // The dialog must exist before the request is sent, as sendAck() looks for it on this
    // transaction when the 2xx arrives.
    belle_sip_provider_create_dialog(impl_->provider, BELLE_SIP_TRANSACTION(t));
    impl_->inviting = t;
    impl_->authTried = false;
    impl_->done = std::move(done);
    // The state and the pending unit are in place before sending, so the failure path can undo
    // them through tellDone() like any other ending.
    beginPendingWork();
    if (belle_sip_client_transaction_send_request(t) != 0) impl_->tellDone(503, "");
}

bool SipCallAgent::reinvite(const std::string& sdp, Answered done) {
    auto& d = *impl_;
    // Holding a dialog is not enough: after we answer a call it is kept at once, but it is
    // confirmed only when the ACK arrives.
    if (!d.dialog || d.reinviting || belle_sip_dialog_get_state(d.dialog) != BELLE_SIP_DIALOG_CONFIRMED) return false;
    auto* req = belle_sip_dialog_create_request(d.dialog, "INVITE");
    if (!req) return false;
    auto* msg = BELLE_SIP_MESSAGE(req);
    auto* contact = belle_sip_header_contact_parse("Contact: <sip:caller@127.0.0.1;transport=tcp>");
    belle_sip_header_contact_set_automatic(contact, 1);
    belle_sip_message_add_header(msg, BELLE_SIP_HEADER(contact));
    belle_sip_message_add_header(msg, belle_sip_header_create("Content-Type", "application/sdp"));
    belle_sip_message_set_body(msg, sdp.data(), sdp.size());
    auto* t = belle_sip_provider_create_client_transaction(d.provider, req);
    belle_sip_object_ref(t);
    d.reinviting = t;
    d.reinviteDone = std::move(done);
    beginPendingWork();
    if (belle_sip_client_transaction_send_request(t) == 0) return true;
    // Emptied so that a failed send is reported once, by the return value, and not through `done`
    // as well.
    d.reinviteDone = nullptr;
    d.finishReinvite(0, "");
    return false;
}

bool SipCallAgent::hangUp() {
    auto& d = *impl_;
    // An unanswered incoming call is tested first, then our waiting INVITE, then the established
    // call.
    if (d.incoming) return d.finishIncoming(603, "");
    if (d.inviting && !d.dialog) {
        // Not answered yet: CANCEL; the INVITE's 487 then ends it.
        auto* cancel = belle_sip_client_transaction_create_cancel(d.inviting);
        if (!cancel) return false;
        belle_sip_provider_send_request(d.provider, cancel);
        // `inviting` stays set, so the agent is busy until the INVITE's own final answer arrives,
        // and `done` then hears it.
        return true;
    }
    if (!d.dialog) return false;
    auto* bye = belle_sip_dialog_create_request(d.dialog, "BYE");
    // The BYE is already built from the dialog, so our reference can go. The call counts as over
    // from here, even if sending fails.
    drop(d.dialog);
    if (!bye) return false;
    auto* t = belle_sip_provider_create_client_transaction(d.provider, bye);
    belle_sip_object_ref(t);
    // Ends an earlier BYE that is still unanswered, giving back its reference and pending unit
    // before the slot is used again. Its late answer is then ignored.
    d.finishBye();
    d.byeing = t;
    beginPendingWork();
    if (belle_sip_client_transaction_send_request(t) == 0) return true;
    d.finishBye();
    return false;
}

// On an error `out` is left as it was, and the From side is checked first, so its code wins when
// both are bad.
int partiesCallId(const std::string& fromUri, const std::string& toUri, double now, std::string& out) {
    auto userOf = [](const std::string& uri, std::string& user) {
        size_t colon = uri.find(':');
        if (colon == std::string::npos) return -3;
        std::string scheme = uri.substr(0, colon);
        // Checked before the user part, so "tel:123" gives -2 although it has no "@" either.
        if (scheme != "sip" && scheme != "sips") return -2;
        size_t at = uri.find('@', colon + 1);
        // Both "sip:host", which has no "@", and "sip:@host", which has nothing before it, give
        // -3.
        if (at == std::string::npos || at == colon + 1) return -3;
        user = uri.substr(colon + 1, at - colon - 1);
        // Removes the whole leading run of both signs: "+-12" becomes "12", and "+" alone becomes
        // empty and gives -4. Signs further in are kept.
        size_t first = user.find_first_not_of("+-");
        user = first == std::string::npos ? std::string() : user.substr(first);
        return user.empty() ? -4 : 0;
    };
    std::string from, to;
    if (int e = userOf(fromUri, from)) return e;
    if (int e = userOf(toUri, to)) return e;
    // Written as a negation so that a NaN, which fails every comparison, is refused along with
    // negative times.
    if (!(now >= 0)) return -6;
    // Adding 0.5 rounds to the nearest millisecond. Without it a product such as 6.9999 would be
    // cut to 6 instead of 7.
    auto ms = static_cast<uint64_t>(now * 1000.0 + 0.5);
    out = from + "_" + to + "_" + std::to_string(ms / 1000) + std::to_string(ms % 1000);
    if (out.size() > 63) out.resize(63);
    return 0;
}

std::string relayOnlySdp(const std::string& host, int port) {
    std::ostringstream s;
    // "raddr" and "rport" repeat the relayed address, so the SDP names no other address of this
    // side. The priority is the lowest type preference with the highest local one for component 1:
    // 0 + 65535 * 256 + 255 = 16777215.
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
        // Compares only the start of the line, so the same text further along does not count.
        if (line.rfind("a=candidate:", 0) != 0) continue;
        std::istringstream f(line);
        std::string foundation, component, transport, priority, host, typ, type;
        int port = 0;
        // Fields are split at white space, which also removes the "\r" that getline leaves at the
        // line's end. A port that is not a number stops the reading, so `typ` stays empty and the
        // line counts among the others.
        f >> foundation >> component >> transport >> priority >> host >> port >> typ >> type;
        // From "a=candidate:1 1 UDP 5 h 4000 typ relay" this stores the pair h and 4000; with "typ
        // host" only `others` goes up by one.
        if (typ == "typ" && type == "relay")
            out.relay.emplace_back(host, port);
        else
            ++out.others;
    }
    return out;
}

}  // namespace platform
