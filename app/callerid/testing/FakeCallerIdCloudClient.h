#pragma once
// Tests only: a cloud query installed for the fake's life; the answer is a function the
// test may replace (by default the request fails: nothing).
#include <functional>

#include "app/callerid/CallerIdCloudClient.h"
#include "platform/base/testing/ScopedClient.h"

class FakeCallerIdCloudClient : public CallerIdCloudClient {
public:
    using Answer = std::optional<std::vector<CloudCallerIdInfo>>;
    std::function<Answer(const std::vector<std::string>&)> answer = [](const std::vector<std::string>&) {
        return Answer();
    };

    Answer query(const std::vector<std::string>& numbers) override { return answer(numbers); }

private:
    platform::testing::ScopedClient<CallerIdCloudClient> installed_{*this};
};
