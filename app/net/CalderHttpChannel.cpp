/*
 * Turns one library request into one HttpSender exchange, and the status left in the response into
 * a channel result. Both send methods narrow the library's interfaces to the HTTP types they need,
 * then share resultForStatus, so the two channel kinds judge a status alike.
 */
#include "app/net/CalderHttpChannel.h"

#include "app/net/HttpSender.h"
#include "calder/Request.h"
#include "calder/Response.h"

int CalderHttpChannel::resultForStatus(calder::HttpResponse& response) {
    const long long status = response.status();
    if (status == 200) {
        response.setHasData(true);
        return calder::ChannelResult::Done;
    }
    // Must come before the 4xx range below, which would report 408 as Done instead of Retry.
    if (status == 408) return calder::ChannelResult::Retry;
    if (status >= 400 && status <= 499) {
        response.setHasData(true);
        return calder::ChannelResult::Done;
    }
    if (status >= 500 && status <= 599) {
        response.setHasData(true);
        return calder::ChannelResult::FailedForGood;
    }
    // A status outside these ranges, such as 204 or 302, ends here with the data flag untouched.
    return calder::ChannelResult::Failed;
}

int CalderHttpChannel::send(calder::IRequest& request, calder::IResponse& response) {
    auto* httpRequest = dynamic_cast<calder::HttpRequest*>(&request);
    auto* httpResponse = dynamic_cast<calder::HttpResponse*>(&response);
    if (!httpRequest || !httpResponse) return calder::ChannelResult::Failed;
    HttpSender sender(*httpRequest, *httpResponse, useHttps_);
    sender.sendRequest();
    return resultForStatus(*httpResponse);
}

int SecureChannel::send(calder::IRequest& request, calder::IResponse& response) {
    auto* secureRequest = dynamic_cast<calder::SecureHttpRequest*>(&request);
    auto* httpResponse = dynamic_cast<calder::HttpResponse*>(&response);
    if (!secureRequest || !httpResponse) return calder::ChannelResult::Failed;
    HttpSender sender(*secureRequest, *httpResponse, secureType_);
    sender.sendRequest();
    return CalderHttpChannel::resultForStatus(*httpResponse);
}
