/*
 * Gives the SIP stack, RTP, toolbox and G.729 functions ordinary C definitions that pass each call
 * on to libraries opened at run time. One table is expanded three times: into typed function
 * pointers, into the symbol lookups that fill them, and into forwarding functions that bear the
 * libraries' own names. A call enters its forwarder, obtains the shared state from library(),
 * which opens the libraries on first use, and goes on through the matching pointer. One result
 * covers all four libraries together, so a failure of one turns off the functions of the others
 * too. The SipLibrary methods read that same state.
 */
#include "platform/sip/SipLibrary.h"

#include <belle-sip/belle-sip.h>
#include <ortp/ortp.h>
extern "C" {
#include <bcg729/decoder.h>
#include <bcg729/encoder.h>
}

#include <cstdint>
#include <mutex>

#include "platform/base/LibraryLoader.h"
#include "platform/base/Log.h"

namespace {

// Every function of theirs the folder calls, those called by the headers' macros and
// inline functions included: library, name, parameters, arguments. None is variadic.
#define DIALER_SIP_FUNCTIONS(X)                                                                                        \
    X(BelleSip, _belle_sip_message_get_header_by_type_id, (const belle_sip_message_t* a0, belle_sip_type_id_t a1),     \
      (a0, a1))                                                                                                        \
    X(BelleSip, _belle_sip_object_is_instance_of, (belle_sip_object_t * a0, belle_sip_type_id_t a1), (a0, a1))         \
    X(BelleSip, belle_sip_auth_event_get_mode, (const belle_sip_auth_event_t* a0), (a0))                               \
    X(BelleSip, belle_sip_auth_event_set_passwd, (belle_sip_auth_event_t * a0, const char* a1), (a0, a1))              \
    X(BelleSip, belle_sip_auth_event_set_username, (belle_sip_auth_event_t * a0, const char* a1), (a0, a1))            \
    X(BelleSip, belle_sip_client_transaction_create_cancel, (belle_sip_client_transaction_t * a0), (a0))               \
    X(BelleSip, belle_sip_client_transaction_send_request, (belle_sip_client_transaction_t * a0), (a0))                \
    X(BelleSip, belle_sip_dialog_create_ack, (belle_sip_dialog_t * a0, unsigned int a1), (a0, a1))                     \
    X(BelleSip, belle_sip_dialog_create_request, (belle_sip_dialog_t * a0, const char* a1), (a0, a1))                  \
    X(BelleSip, belle_sip_dialog_delete, (belle_sip_dialog_t * a0), (a0))                                              \
    X(BelleSip, belle_sip_dialog_get_call_id, (const belle_sip_dialog_t* a0), (a0))                                    \
    X(BelleSip, belle_sip_dialog_get_state, (const belle_sip_dialog_t* a0), (a0))                                      \
    X(BelleSip, belle_sip_dialog_is_server, (const belle_sip_dialog_t* a0), (a0))                                      \
    X(BelleSip, belle_sip_dialog_send_ack, (belle_sip_dialog_t * a0, belle_sip_request_t * a1), (a0, a1))              \
    X(BelleSip, belle_sip_header_address_create, (const char* a0, belle_sip_uri_t* a1), (a0, a1))                      \
    X(BelleSip, belle_sip_header_address_get_uri, (const belle_sip_header_address_t* a0), (a0))                        \
    X(BelleSip, belle_sip_header_call_id_get_call_id, (const belle_sip_header_call_id_t* a0), (a0))                    \
    X(BelleSip, belle_sip_header_call_id_new, (void), ())                                                              \
    X(BelleSip, belle_sip_header_call_id_set_call_id, (belle_sip_header_call_id_t * a0, const char* a1), (a0, a1))     \
    X(BelleSip, belle_sip_header_contact_get_expires, (const belle_sip_header_contact_t* a0), (a0))                    \
    X(BelleSip, belle_sip_header_contact_parse, (const char* a0), (a0))                                                \
    X(BelleSip, belle_sip_header_contact_set_automatic, (belle_sip_header_contact_t * a0, int a1), (a0, a1))           \
    X(BelleSip, belle_sip_header_create, (const char* a0, const char* a1), (a0, a1))                                   \
    X(BelleSip, belle_sip_header_cseq_create, (unsigned int a0, const char* a1), (a0, a1))                             \
    X(BelleSip, belle_sip_header_cseq_get_seq_number, (const belle_sip_header_cseq_t* a0), (a0))                       \
    X(BelleSip, belle_sip_header_cseq_set_seq_number, (belle_sip_header_cseq_t * a0, unsigned int a1), (a0, a1))       \
    X(BelleSip, belle_sip_header_expires_create, (int a0), (a0))                                                       \
    X(BelleSip, belle_sip_header_expires_get_expires, (const belle_sip_header_expires_t* a0), (a0))                    \
    X(BelleSip, belle_sip_header_from_create, (const belle_sip_header_address_t* a0, const char* a1), (a0, a1))        \
    X(BelleSip, belle_sip_header_route_parse, (const char* a0), (a0))                                                  \
    X(BelleSip, belle_sip_header_to_create, (const belle_sip_header_address_t* a0, const char* a1), (a0, a1))          \
    X(BelleSip, belle_sip_header_to_get_tag, (const belle_sip_header_to_t* a0), (a0))                                  \
    X(BelleSip, belle_sip_header_to_set_random_tag, (belle_sip_header_to_t * a0), (a0))                                \
    X(BelleSip, belle_sip_header_via_get_host, (const belle_sip_header_via_t* a0), (a0))                               \
    X(BelleSip, belle_sip_header_via_get_received, (const belle_sip_header_via_t* a0), (a0))                           \
    X(BelleSip, belle_sip_header_via_new, (void), ())                                                                  \
    X(BelleSip, belle_sip_io_error_event_get_source, (const belle_sip_io_error_event_t* a0), (a0))                     \
    X(BelleSip, belle_sip_listener_create_from_callbacks, (const belle_sip_listener_callbacks_t* a0, void* a1),        \
      (a0, a1))                                                                                                        \
    X(BelleSip, belle_sip_listening_point_get_port, (const belle_sip_listening_point_t* a0), (a0))                     \
    X(BelleSip, belle_sip_listening_point_send_keep_alive, (belle_sip_listening_point_t * a0), (a0))                   \
    X(BelleSip, belle_sip_main_loop_do_later, (belle_sip_main_loop_t * a0, belle_sip_callback_t a1, void* a2),         \
      (a0, a1, a2))                                                                                                    \
    X(BelleSip, belle_sip_main_loop_quit, (belle_sip_main_loop_t * a0), (a0))                                          \
    X(BelleSip, belle_sip_main_loop_sleep, (belle_sip_main_loop_t * a0, int a1), (a0, a1))                             \
    X(BelleSip, belle_sip_message_add_header, (belle_sip_message_t * a0, belle_sip_header_t * a1), (a0, a1))           \
    X(BelleSip, belle_sip_message_get_body, (belle_sip_message_t * a0), (a0))                                          \
    X(BelleSip, belle_sip_message_get_body_size, (const belle_sip_message_t* a0), (a0))                                \
    X(BelleSip, belle_sip_message_remove_header, (belle_sip_message_t * a0, const char* a1), (a0, a1))                 \
    X(BelleSip, belle_sip_message_set_body, (belle_sip_message_t * a0, const char* a1, size_t a2), (a0, a1, a2))       \
    X(BelleSip, belle_sip_object_cast,                                                                                 \
      (belle_sip_object_t * a0, belle_sip_type_id_t a1, const char* a2, const char* a3, int a4), (a0, a1, a2, a3, a4)) \
    X(BelleSip, belle_sip_object_clone, (const belle_sip_object_t* a0), (a0))                                          \
    X(BelleSip, belle_sip_object_pool_push, (void), ())                                                                \
    X(BelleSip, belle_sip_object_ref, (void* a0), (a0))                                                                \
    X(BelleSip, belle_sip_object_to_string, (const void* a0), (a0))                                                    \
    X(BelleSip, belle_sip_object_unref, (void* a0), (a0))                                                              \
    X(BelleSip, belle_sip_provider_add_authorization,                                                                  \
      (belle_sip_provider_t * a0, belle_sip_request_t * a1, belle_sip_response_t * a2, belle_sip_uri_t * a3,           \
       belle_sip_list_t * *a4, const char* a5),                                                                        \
      (a0, a1, a2, a3, a4, a5))                                                                                        \
    X(BelleSip, belle_sip_provider_add_sip_listener, (belle_sip_provider_t * a0, belle_sip_listener_t * a1), (a0, a1)) \
    X(BelleSip, belle_sip_provider_create_call_id, (const belle_sip_provider_t* a0), (a0))                             \
    X(BelleSip, belle_sip_provider_create_client_transaction, (belle_sip_provider_t * a0, belle_sip_request_t * a1),   \
      (a0, a1))                                                                                                        \
    X(BelleSip, belle_sip_provider_create_dialog, (belle_sip_provider_t * a0, belle_sip_transaction_t * a1), (a0, a1)) \
    X(BelleSip, belle_sip_provider_create_server_transaction, (belle_sip_provider_t * a0, belle_sip_request_t * a1),   \
      (a0, a1))                                                                                                        \
    X(BelleSip, belle_sip_provider_get_listening_point, (belle_sip_provider_t * a0, const char* a1), (a0, a1))         \
    X(BelleSip, belle_sip_provider_remove_sip_listener, (belle_sip_provider_t * a0, belle_sip_listener_t * a1),        \
      (a0, a1))                                                                                                        \
    X(BelleSip, belle_sip_provider_send_request, (belle_sip_provider_t * a0, belle_sip_request_t * a1), (a0, a1))      \
    X(BelleSip, belle_sip_random_token, (char* a0, size_t a1), (a0, a1))                                               \
    X(BelleSip, belle_sip_request_create,                                                                              \
      (belle_sip_uri_t * a0, const char* a1, belle_sip_header_call_id_t* a2, belle_sip_header_cseq_t* a3,              \
       belle_sip_header_from_t* a4, belle_sip_header_to_t* a5, belle_sip_header_via_t* a6, int a7),                    \
      (a0, a1, a2, a3, a4, a5, a6, a7))                                                                                \
    X(BelleSip, belle_sip_request_event_get_dialog, (const belle_sip_request_event_t* a0), (a0))                       \
    X(BelleSip, belle_sip_request_event_get_request, (const belle_sip_request_event_t* a0), (a0))                      \
    X(BelleSip, belle_sip_request_get_method, (const belle_sip_request_t* a0), (a0))                                   \
    X(BelleSip, belle_sip_response_create_from_request, (belle_sip_request_t * a0, int a1), (a0, a1))                  \
    X(BelleSip, belle_sip_response_event_get_client_transaction, (const belle_sip_response_event_t* a0), (a0))         \
    X(BelleSip, belle_sip_response_event_get_response, (const belle_sip_response_event_t* a0), (a0))                   \
    X(BelleSip, belle_sip_response_get_reason_phrase, (const belle_sip_response_t* a0), (a0))                          \
    X(BelleSip, belle_sip_response_get_status_code, (const belle_sip_response_t* a0), (a0))                            \
    X(BelleSip, belle_sip_response_set_reason_phrase, (belle_sip_response_t * a0, const char* a1), (a0, a1))           \
    X(BelleSip, belle_sip_server_transaction_send_response,                                                            \
      (belle_sip_server_transaction_t * a0, belle_sip_response_t * a1), (a0, a1))                                      \
    X(BelleSip, belle_sip_stack_create_listening_point,                                                                \
      (belle_sip_stack_t * a0, const char* a1, int a2, const char* a3), (a0, a1, a2, a3))                              \
    X(BelleSip, belle_sip_stack_create_provider, (belle_sip_stack_t * a0, belle_sip_listening_point_t * a1), (a0, a1)) \
    X(BelleSip, belle_sip_stack_get_main_loop, (belle_sip_stack_t * a0), (a0))                                         \
    X(BelleSip, belle_sip_stack_new, (const char* a0), (a0))                                                           \
    X(BelleSip, belle_sip_timeout_event_get_client_transaction, (const belle_sip_timeout_event_t* a0), (a0))           \
    X(BelleSip, belle_sip_transaction_get_dialog, (const belle_sip_transaction_t* a0), (a0))                           \
    X(BelleSip, belle_sip_transaction_get_request, (const belle_sip_transaction_t* a0), (a0))                          \
    X(BelleSip, belle_sip_transaction_get_state, (const belle_sip_transaction_t* a0), (a0))                            \
    X(BelleSip, belle_sip_transaction_terminate, (belle_sip_transaction_t * a0), (a0))                                 \
    X(BelleSip, belle_sip_transaction_terminated_event_get_client_transaction,                                         \
      (const belle_sip_transaction_terminated_event_t* a0), (a0))                                                      \
    X(BelleSip, belle_sip_uri_parse, (const char* a0), (a0))                                                           \
    X(BelleSip, belle_sip_uri_to_string, (const belle_sip_uri_t* a0), (a0))                                            \
    X(BelleSip, belle_sip_version_to_string, (void), ())                                                               \
    X(Codec, bcg729Decoder,                                                                                            \
      (bcg729DecoderChannelContextStruct * a0, const uint8_t* a1, uint8_t a2, uint8_t a3, uint8_t a4, uint8_t a5,      \
       int16_t* a6),                                                                                                   \
      (a0, a1, a2, a3, a4, a5, a6))                                                                                    \
    X(Codec, bcg729Encoder, (bcg729EncoderChannelContextStruct * a0, const int16_t* a1, uint8_t* a2, uint8_t* a3),     \
      (a0, a1, a2, a3))                                                                                                \
    X(Codec, closeBcg729DecoderChannel, (bcg729DecoderChannelContextStruct * a0), (a0))                                \
    X(Codec, closeBcg729EncoderChannel, (bcg729EncoderChannelContextStruct * a0), (a0))                                \
    X(Codec, initBcg729DecoderChannel, (void), ())                                                                     \
    X(Codec, initBcg729EncoderChannel, (uint8_t a0), (a0))                                                             \
    X(Ortp, freemsg, (mblk_t * a0), (a0))                                                                              \
    X(Ortp, ortp_init, (void), ())                                                                                     \
    X(Ortp, rtp_get_payload, (mblk_t * a0, unsigned char** a1), (a0, a1))                                              \
    X(Ortp, rtp_session_destroy, (RtpSession * a0), (a0))                                                              \
    X(Ortp, rtp_session_enable_adaptive_jitter_compensation, (RtpSession * a0, bool_t a1), (a0, a1))                   \
    X(Ortp, rtp_session_enable_jitter_buffer, (RtpSession * a0, bool_t a1), (a0, a1))                                  \
    X(Ortp, rtp_session_enable_rtcp, (RtpSession * a0, bool_t a1), (a0, a1))                                           \
    X(Ortp, rtp_session_get_local_port, (const RtpSession* a0), (a0))                                                  \
    X(Ortp, rtp_session_get_stats, (const RtpSession* a0), (a0))                                                       \
    X(Ortp, rtp_session_new, (int a0), (a0))                                                                           \
    X(Ortp, rtp_session_recvm_with_ts, (RtpSession * a0, uint32_t a1), (a0, a1))                                       \
    X(Ortp, rtp_session_set_blocking_mode, (RtpSession * a0, int a1), (a0, a1))                                        \
    X(Ortp, rtp_session_set_jitter_compensation, (RtpSession * a0, int a1), (a0, a1))                                  \
    X(Ortp, rtp_session_set_local_addr, (RtpSession * a0, const char* a1, int a2, int a3), (a0, a1, a2, a3))           \
    X(Ortp, rtp_session_set_payload_type, (RtpSession * a0, int a1), (a0, a1))                                         \
    X(Ortp, rtp_session_set_profile, (RtpSession * a0, RtpProfile * a1), (a0, a1))                                     \
    X(Ortp, rtp_session_set_scheduling_mode, (RtpSession * a0, int a1), (a0, a1))                                      \
    X(Toolbox, bctbx_free, (void* a0), (a0))                                                                           \
    X(Toolbox, bctbx_set_log_handler_for_domain, (BctbxLogFunc a0, const char* a1), (a0, a1))                          \
    X(Toolbox, bctbx_set_log_level, (const char* a0, BctbxLogLevel a1), (a0, a1))                                      \
    X(Toolbox, bctbx_set_log_level_mask, (const char* a0, int a1), (a0, a1))

// Extracts the return type of a function pointer type, which the forwarders need twice: as their
// own return type and to build the zero they answer without the libraries. This general form stays
// undefined on purpose of use: a type that does not match the form below stops the compile instead
// of yielding a wrong type.
template <class F>
struct ResultOf;
// Matches a pointer to a function with a fixed parameter list. For belle_sip_version_to_string the
// pointer type is const char* (*)(void), so R is const char*, A is empty and type is const char*.
// A variadic function does not match, and its extra arguments could not be passed on by a fixed
// argument list anyway.
template <class R, class... A>
struct ResultOf<R (*)(A...)> {
    using type = R;
};

// The shared result of the single load attempt. The fields after the flag are written only inside
// the call_once in library() and are only read afterwards. That is why the forwarders can use them
// from several threads without a lock; a write added elsewhere would break this.
struct Library {
    // Guards the filling of the other fields. It also makes the struct impossible to copy, so the
    // state has to be handed out by reference.
    std::once_flag once;
    // The one condition the forwarders test before they use a pointer. It stays false until all
    // four loaders have reported success, even though some of the pointers may be set by then.
    bool loaded = false;
    // Text of the first loader found not ok, in the order of the check in library(). Empty when
    // loaded is true.
    std::string error;
    // Address of a data object in the RTP library, not of a function, so it cannot go through the
    // table and has its own lookup. It may be set while loaded is false, for example when the RTP
    // library opened but the codec did not, so read it only together with loaded.
    RtpProfile* audioVideoProfile = nullptr;
// Makes one member per table row, with the type taken from the header's declaration, so the
// pointer cannot disagree with the header. The leading :: picks the global function, because the
// member has the same name. decltype does not evaluate its operand, so this needs the declaration
// only and makes no reference to the function itself.
#define DIALER_SIP_POINTER(lib, name, params, args) decltype(&::name) name = nullptr;
    // The row for belle_sip_uri_parse becomes: decltype(&::belle_sip_uri_parse)
    // belle_sip_uri_parse = nullptr. The library column is not used in this expansion. A new
    // function needs one row in the table, which gives it its pointer, its lookup and its
    // forwarder together.
    DIALER_SIP_FUNCTIONS(DIALER_SIP_POINTER)
#undef DIALER_SIP_POINTER
};

// Returns the shared state, loading on the first call from whichever thread comes first. Other
// threads that call meanwhile wait until that load has ended, so none sees half-filled pointers.
// Each forwarder passes through here, so the first stack call may carry the cost of opening the
// libraries; later calls pay only for the check of the flag.
Library& library() {
    // Built on the first call, so it is ready even for a caller that runs while globals of other
    // files are still being initialised.
    static Library lib;
    // A normal return from the lambda counts as done, whether the load worked or not, so a failed
    // load is not tried again while the process lives. Only an exception leaves the flag open, and
    // the next caller then runs the lambda again. The lambda needs no capture because lib is
    // static.
    std::call_once(lib.once, [] {
        // The toolbox comes with the stack and the RTP library; it is opened for its own functions.
        platform::LibraryLoader BelleSip("libbellesip.so.1");
        // The names of these four variables must equal the first column of the table, since the
        // lookup macro pastes that column in as the loader to ask. The loaders are locals that end
        // with the lambda, while the pointers taken from them are used for the rest of the
        // program, so the pointers depend on the libraries staying mapped after that.
        platform::LibraryLoader Toolbox("libbctoolbox.so.1");
        // The number at the end is part of the library's soname, which by convention changes when
        // the binary interface does. The pointer types come from the headers used in the build, so
        // headers and soname have to be changed together: a call through a pointer of the wrong
        // type is undefined.
        platform::LibraryLoader Ortp("libortp.so.16");
        platform::LibraryLoader Codec("libbcg729.so.0");
// Here lib is the static state, not a macro parameter; the library column arrives as loader. The
// row for freemsg becomes Ortp.find(lib.freemsg, "freemsg"). The plain name works as the symbol
// because these are C functions, whose names carry no parameter types.
#define DIALER_SIP_LOOKUP(loader, name, params, args) loader.find(lib.name, #name);
        // Runs the lookups for all rows without testing any of them on the spot; the loaders are
        // asked for their state afterwards. A row filed under the wrong library would search the
        // wrong loader.
        DIALER_SIP_FUNCTIONS(DIALER_SIP_LOOKUP)
#undef DIALER_SIP_LOOKUP
        lib.audioVideoProfile = static_cast<RtpProfile*>(Ortp.symbol("av_profile"));
        // The order decides which failure is reported. If both the RTP library and the codec fail,
        // the error holds only the RTP library's text, and the codec's shows up once the first is
        // solved and the process started anew.
        for (const auto* loader : {&BelleSip, &Toolbox, &Ortp, &Codec}) {
            if (loader->ok()) continue;
            lib.error = loader->error();
            // Written once per process, since the lambda is not repeated after a normal return.
            // This still runs inside call_once, so nothing reached from the logger may call a
            // forwarder or load(): entering the same flag again on this thread would deadlock.
            platform::logLine(platform::LogLevel::Error, lib.error);
            // Leaves only the lambda, with loaded still false. With the codec alone missing, the
            // stack's pointers may well be filled, yet belle_sip_version_to_string() answers null
            // and sipStackVersion() turns that into an empty string.
            return;
        }
        // Comes last, when the pointers have been looked up and every loader is ok. The end of
        // call_once makes these writes visible to each thread that returns from it, so a plain
        // bool is enough.
        lib.loaded = true;
    });
    return lib;
}

}  // namespace

namespace platform {

// Asks for the shared state, which does the loading if nobody has yet; after that it repeats the
// stored answer. A SipQueue normally finds it settled when its thread asks, because its
// constructor has already called forwarders through initSipStackOnce().
bool SipLibrary::load() { return library().loaded; }

// Goes through library() as well, so asking for the reason before anything else performs the load
// itself. The caller gets its own copy of the text.
std::string SipLibrary::error() { return library().error; }

RtpProfile* SipLibrary::audioVideoProfile() {
    auto& lib = library();
    // The check of loaded is needed in addition to the pointer: with the RTP library present and
    // another one missing, the field can hold an address although the forwarders do nothing.
    // Callers thus get a profile only when the RTP functions that take it work too.
    return lib.loaded ? lib.audioVideoProfile : nullptr;
}

}  // namespace platform

// Without the libraries each answers the zero of its type (null, 0, nothing done); the
// entry points stop before (SipLibrary::load()).
#define DIALER_SIP_FORWARD(lib, name, params, args)                              \
    extern "C" ResultOf<decltype(&::name)>::type name params {                   \
        auto& sip = library();                                                   \
        return sip.loaded ? sip.name args : ResultOf<decltype(&::name)>::type(); \
    }
// Defines one C function per row. The return type comes from the header and the parameters from
// the table; a row whose parameters differ from the header's declaration conflicts with it and
// does not compile. For functions returning void, both branches of the conditional are void, which
// a void function may return. Callers cannot take a zero as a sign of failure:
// rtp_session_set_local_addr, for one, returns 0 on success, so load() has to be asked beforehand.
DIALER_SIP_FUNCTIONS(DIALER_SIP_FORWARD)
