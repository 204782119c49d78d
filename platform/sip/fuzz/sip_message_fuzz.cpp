// Fuzz entry point: a SIP message as the user agent reads it: the stack's parser, then
// what the call agent takes from it (method or status and phrase, Call-ID, the caller's
// address, the Via sender, the body) and from the SDP body (relay candidates, the
// repair-flow attribute), and the parties' Call-ID from the From and To addresses.
#include <belle-sip/belle-sip.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/sip/Fec.h"
#include "platform/sip/SipCallAgent.h"

namespace {

std::string uriText(belle_sip_message_t* m, bool from) {
    belle_sip_header_address_t* address =
        from ? BELLE_SIP_HEADER_ADDRESS(belle_sip_message_get_header_by_type(m, belle_sip_header_from_t))
             : BELLE_SIP_HEADER_ADDRESS(belle_sip_message_get_header_by_type(m, belle_sip_header_to_t));
    if (!address) return "";
    auto* uri = belle_sip_header_address_get_uri(address);
    if (!uri) return "";
    char* u = belle_sip_uri_to_string(uri);
    std::string out = u ? u : "";
    belle_sip_free(u);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        belle_sip_set_log_level(BCTBX_LOG_FATAL);
        return true;
    }();
    (void)quiet;
    std::string text(reinterpret_cast<const char*>(data), size);
    size_t used = 0;
    // As on the stack's thread: objects the parser leaves unowned go with this pool.
    belle_sip_object_pool_t* pool = belle_sip_object_pool_push();
    belle_sip_message_t* m = belle_sip_message_parse_raw(text.data(), text.size(), &used);
    if (!m) {
        belle_sip_object_unref(pool);
        return 0;
    }
    belle_sip_object_ref(m);
    if (BELLE_SIP_OBJECT_IS_INSTANCE_OF(m, belle_sip_request_t)) {
        (void)belle_sip_request_get_method(BELLE_SIP_REQUEST(m));
        if (auto* via = belle_sip_message_get_header_by_type(m, belle_sip_header_via_t)) {
            (void)belle_sip_header_via_get_received(via);
            (void)belle_sip_header_via_get_host(via);
        }
    } else if (BELLE_SIP_OBJECT_IS_INSTANCE_OF(m, belle_sip_response_t)) {
        (void)belle_sip_response_get_status_code(BELLE_SIP_RESPONSE(m));
        (void)belle_sip_response_get_reason_phrase(BELLE_SIP_RESPONSE(m));
    }
    if (auto* id = belle_sip_message_get_header_by_type(m, belle_sip_header_call_id_t))
        (void)belle_sip_header_call_id_get_call_id(id);
    std::string from = uriText(m, true), to = uriText(m, false), callId;
    (void)platform::partiesCallId(from, to, 1700000000.25, callId);
    if (const char* b = belle_sip_message_get_body(m)) {
        std::string body(b, belle_sip_message_get_body_size(m));
        (void)platform::sdpCandidates(body);
        (void)platform::fecParamsFromSdp(body);
    }
    char* again = belle_sip_object_to_string(m);
    belle_sip_free(again);
    belle_sip_object_unref(m);
    belle_sip_object_unref(pool);
    return 0;
}
