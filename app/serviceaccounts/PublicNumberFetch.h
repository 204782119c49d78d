#pragma once
// The GETs of the service-account pages: the token goes only to an https server, and only
// a 2xx reply with a body counts.
#include <optional>
#include <string>
#include <vector>

#include "app/serviceaccounts/PublicNumberMessage.h"

#include "platform/foundation/Value.h"

namespace pnfetch {

// "?_token=…" for the base's server (empty token unless the base is https).
std::string tokenQuery(const std::string& base);
// The reply's JSON `result` object; nothing when the exchange did not end in a 2xx reply
// with a body. A body that is not JSON gives a null value.
[[nodiscard]] std::optional<platform::Value> fetchResult(const std::string& url, const char* what);
// A value as compact JSON text; empty for null.
std::string jsonText(const platform::Value& value);
std::string textOf(const platform::Value& value);
// Seconds since 1970 from a number or a text of digits; 0 otherwise (a text past the
// 64-bit range included).
int64_t timeOf(const platform::Value& value);
// The messages of a message-query reply's `result` (entries that are not objects skipped),
// new and the given user's.
std::vector<PublicNumberMessage> messagesOfReply(const platform::Value& result, const std::string& userPhone);

}  // namespace pnfetch
