/*
 * Generates the constructors of each service listed in Services.def, followed by the few overrides
 * that need a body. A feature creates and owns its request and response, and each of these creates
 * its own message.
 */
#include "calder/Services.h"

namespace calder {
namespace {

// Argument lists of the two families' request constructors.
#define CALDER_REQUEST_ARGS_ZV(path, port, method) kServiceHostKey, port, path, HttpMethod::method
// The last argument is the version that SecureHttpRequest takes and ZVHttpRequest does not have.
#define CALDER_REQUEST_ARGS_Secure(path, port, method) kServiceHostKey, port, path, HttpMethod::method, 1

}  // namespace

// Family is pasted into both the base class name and the argument macro, so the two always match.
// message_ belongs to a base class and has to be assigned in the constructor body.
#define CALDER_SERVICE(Family, Name, path, port, method, channel, requestExtra, featureExtra)                \
    Name##Request::Name##Request() : Family##HttpRequest(CALDER_REQUEST_ARGS_##Family(path, port, method)) { \
        message_ = std::make_unique<Name##RequestMessage>();                                                 \
    }                                                                                                        \
    Name##Response::Name##Response() { message_ = std::make_unique<Name##ResponseMessage>(); }               \
    Name##Feature::Name##Feature() {                                                                         \
        request_ = std::make_unique<Name##Request>();                                                        \
        response_ = std::make_unique<Name##Response>();                                                      \
    }

#include "calder/Services.def"

#undef CALDER_SERVICE
#undef CALDER_REQUEST_ARGS_ZV
#undef CALDER_REQUEST_ARGS_Secure

bool ActivateFeature::needsCookie() const { return false; }

long long RegisterFeature::maxAttempts() const { return 1; }

// Two or more numbers travel as a JSON body, fewer as a URL query.
HttpMethod YellowpageInfoRequest::method() const {
    // Worked out on each call, so the phone list must be complete before marshal() and unchanged
    // until sending: 1 number gives GET and a URL query, 2 give POST and JSON.
    const auto* message = static_cast<const YellowpageInfoRequestMessage*>(message_.get());
    return message && message->phone.size() >= 2 ? HttpMethod::POST : HttpMethod::GET;
}

}  // namespace calder
