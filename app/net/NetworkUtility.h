#pragma once
// One blocking HTTP exchange on the calling thread.
#include <optional>
#include <string>

#include "platform/net/HttpMessage.h"

class NetworkUtility {
public:
    // Sends the request and waits for the end of the exchange. Fills the response (status
    // 0 when no answer arrived) and the error text (empty on success) when given; returns
    // the body, or nothing when no answer arrived. Never retries.
    [[nodiscard]] static std::optional<std::string> sendSafeSynchronousRequest(const platform::HttpRequest& request,
                                                                               platform::HttpResponse* response,
                                                                               std::string* error);
};
