/*
 * Hands one request to the platform HTTP client and splits its answer into body, error text and
 * full response, where status 0 means that no body is returned.
 */
#include "app/net/NetworkUtility.h"

#include "platform/net/HttpClient.h"

std::optional<std::string> NetworkUtility::sendSafeSynchronousRequest(const platform::HttpRequest& request,
                                                                      platform::HttpResponse* response,
                                                                      std::string* error) {
    platform::HttpResponse answer = platform::HttpClient::send(request);
    if (error) *error = answer.error;
    std::optional<std::string> body;
    if (answer.status != 0) body = answer.body;
    // Moved last: the error text and the body were copied out of the answer before this.
    if (response) *response = std::move(answer);
    return body;
}
