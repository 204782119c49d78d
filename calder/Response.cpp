/*
 * Reads a received body into the response's message, using the JSON marshaller for both service
 * families.
 */
#include "calder/Response.h"

#include "calder/Feature.h"
#include "calder/IMarshaller.h"

namespace calder {

// A result of 0 covers a missing executor, marshaller or message as well as a failed read.
int IResponse::unmarshal() {
    FeatureExecutor* executor = FeatureExecutor::instance();
    IMarshaller* marshaller = executor ? executor->marshaller(marshallerType()) : nullptr;
    if (!marshaller || !message_) return 0;
    return marshaller->unmarshal(body_, *message_) ? 1 : 0;
}

int ZVHttpResponse::marshallerType() const { return MarshallerType::Json; }

int SecureHttpResponse::marshallerType() const { return MarshallerType::Json; }

}  // namespace calder
