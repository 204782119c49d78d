#pragma once
// One upload request for one batch of usage items, with its retries.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/net/HttpMessage.h"

class UsageNetProcessor : public std::enable_shared_from_this<UsageNetProcessor> {
public:
    enum class Outcome {
        Delivered,     // error_code 0 or 1000
        NotDelivered,  // no answer, a bad status, or error_code 1001 to 1004
        Unknown,       // any other error_code
    };
    using Completion = std::function<void(Outcome)>;

    // The batch: items of "path" and "value"; the server address and the retry count
    // come from the assistant now.
    UsageNetProcessor(platform::Value::Array usages, std::string type);

    // Builds the request and makes the first attempt; the completion runs once, on an
    // HTTP thread.
    void send(Completion completion);
    void executeRequest(int attempt);

    // The request as it is posted.
    platform::HttpRequest buildRequest() const;

    platform::Value::Array mUsages;
    std::string mType;
    std::string mURL;
    int32_t mRetryTimes = 1;

private:
    Completion completion_;
    platform::HttpRequest request_;
};
