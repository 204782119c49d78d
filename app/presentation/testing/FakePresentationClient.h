#pragma once
// Tests only: the presentation manager's client installed for the fake's life. Its answer
// is a function the test may replace; by default the call-back numbers are refused.
#include <functional>

#include "app/presentation/PresentationClient.h"
#include "platform/base/testing/ScopedClient.h"

class FakePresentationClient : public PresentationClient {
public:
    std::function<bool(const std::vector<std::string>&)> callbackNumbers = [](const std::vector<std::string>&) {
        return false;
    };

    bool updateCallbackNumbers(const std::vector<std::string>& numbers) override { return callbackNumbers(numbers); }

private:
    platform::testing::ScopedClient<PresentationClient> installed_{*this};
};
