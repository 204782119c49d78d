/*
 * Generates the classes of each service from one table, so that an entry in Services.def is enough
 * to declare them. The macro is defined, the table is included to expand it inside the namespace,
 * and the macro is undefined again, which leaves its name free for another expansion. The
 * constructors are only declared here; they must fill request_ and response_ with the messages
 * that the accessors cast to.
 */
#pragma once
// The services of the library, each a request, a response and a feature class
// named after the service, declared from Services.def. Callers create the
// feature, fill requestMessage(), run it and read responseMessage().
#include "calder/Messages.h"
#include "calder/SecureFeature.h"
#include "calder/ZVFeature.h"

namespace calder {

inline constexpr const char* kServiceHostKey = "DYNAMIC_SERVICE";

// Names are built by token pasting: Secure and Logout would give a LogoutFeature derived from
// SecureFeature, whose requestMessage() returns a LogoutRequestMessage. The static_casts check
// nothing, so the message objects must exist and be of the types named after the service. This
// expansion does not use path, port and method. The extras land in the public part of their class;
// a comma outside parentheses in one would split it into further macro arguments.
#define CALDER_SERVICE(Family, Name, path, port, method, channel, requestExtra, featureExtra)                       \
    class Name##Request : public Family##HttpRequest {                                                              \
    public:                                                                                                         \
        Name##Request();                                                                                            \
        requestExtra                                                                                                \
    };                                                                                                              \
    class Name##Response : public Family##HttpResponse {                                                            \
    public:                                                                                                         \
        Name##Response();                                                                                           \
    };                                                                                                              \
    class Name##Feature : public Family##Feature {                                                                  \
    public:                                                                                                         \
        Name##Feature();                                                                                            \
        int channelType() const override { return channel; }                                                        \
        Name##RequestMessage& requestMessage() { return static_cast<Name##RequestMessage&>(*request_->message()); } \
        Name##ResponseMessage& responseMessage() {                                                                  \
            return static_cast<Name##ResponseMessage&>(*response_->message());                                      \
        }                                                                                                           \
        featureExtra                                                                                                \
    };

#include "calder/Services.def"

#undef CALDER_SERVICE

}  // namespace calder
