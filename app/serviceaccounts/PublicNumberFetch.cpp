/*
 * Builds the token part of an address, runs one GET and turns the reply's JSON into message
 * records. tokenQuery and fetchResult cover the exchange, and messagesOfReply reads the value that
 * fetchResult gives, taking each field through textOf, jsonText or timeOf. A field of an
 * unexpected type becomes an empty text or 0 there instead of failing the whole reply.
 */
#include "app/serviceaccounts/PublicNumberFetch.h"

#include <cstdio>
#include <limits>

#include "app/net/CalderFeatureExecutor.h"
#include "app/net/NetworkUtility.h"
#include "platform/base/Log.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Text.h"

using platform::Value;

namespace pnfetch {

std::string tokenQuery(const std::string& base) {
    const std::string token =
        base.starts_with("https://") ? CalderFeatureExecutor::getToken().value_or(std::string()) : std::string();
    // The parameter stays even with an empty token, so a caller can append further ones with "&".
    return "?_token=" + platform::text::percentEncode(token);
}

std::optional<Value> fetchResult(const std::string& url, const char* what) {
    platform::HttpRequest request;
    request.url = url;
    platform::HttpResponse response;
    std::string error;
    const auto body = NetworkUtility::sendSafeSynchronousRequest(request, &response, &error);
    // The body is tested first because the later terms dereference it; a 2xx reply with an empty
    // body counts as a failure too.
    if (!body || body->empty() || response.status < 200 || response.status > 299) {
        // The address carries the token: it is not logged.
        platform::logf(platform::LogLevel::Warning, "[serviceaccounts] %s fetch: no reply (status %d)%s%s\n", what,
                       response.status, error.empty() ? "" : ": ", error.c_str());
        return std::nullopt;
    }
    const auto parsed = platform::Json::parse(*body);
    return parsed ? (*parsed)["result"] : Value();
}

std::string jsonText(const Value& value) {
    if (value.isNull()) return {};
    return platform::Json::write(value).value_or(std::string());
}

std::string textOf(const Value& value) { return value.isString() ? value.stringValue() : std::string(); }

int64_t timeOf(const Value& value) {
    if (value.isString()) {
        const std::string& s = value.stringValue();
        int64_t n = 0;
        for (char c : s) {
            if (c < '0' || c > '9') return 0;
            // A text past the 64-bit range is no time.
            if (n > (std::numeric_limits<int64_t>::max() - (c - '0')) / 10) return 0;
            // The check above keeps this step in range: after 922337203685477580 a 7 gives exactly
            // the 64-bit maximum, while an 8 has already returned 0.
            n = n * 10 + (c - '0');
        }
        return n;
    }
    return value.isNumber() ? value.integerValue() : 0;
}

std::vector<PublicNumberMessage> messagesOfReply(const Value& result, const std::string& userPhone) {
    std::vector<PublicNumberMessage> msgs;
    for (const Value& m : result["messages"].arrayValue()) {
        if (!m.isDictionary()) continue;
        // Each message starts as shown (status 1) with an empty source; its link to the previous
        // message is left empty for the store to set.
        msgs.push_back(
            PublicNumberMessage::
                initWithMsgIdUserPhoneTypeNotifyTypeTitleDescriptionNotificationRemarkKeynotesSendIdCreateTimeStatusSourceUrl(
                    textOf(m["msg_id"]), userPhone, textOf(m["msg_type"]), textOf(m["notify"]), textOf(m["title"]),
                    jsonText(m["description"]), textOf(m["notification"]), jsonText(m["remark"]),
                    jsonText(m["keynotes"]), textOf(m["service_id"]), timeOf(m["create_time"]), 1, "",
                    jsonText(m["link"])));
    }
    return msgs;
}

}  // namespace pnfetch
