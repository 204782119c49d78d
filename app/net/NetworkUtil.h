#pragma once
// Asynchronous requests with success and failure blocks, on a shared queue of at most
// five requests at a time, and tests of the network type.
#include <functional>
#include <optional>
#include <string>

#include "platform/net/HttpMessage.h"

class NetworkUtil {
public:
    using Success = std::function<void(const std::string& body)>;
    // The body of the answer, or nothing when none arrived.
    using Failure = std::function<void(const std::optional<std::string>& body)>;

    // Makes a new shared queue (replacing the previous one) for executeWithUrlRequest.
    NetworkUtil();

    // Sends the request on the shared queue: status 200 calls success with the body,
    // anything else failure; both on the queue's thread. Nothing runs before a
    // NetworkUtil has been made.
    static void executeWithUrlRequest(const platform::HttpRequest& request, Success success, Failure failure);

    static bool IsEnableWIFI();
    static bool IsEnable3G();
    static bool IsEnable2G();
};
