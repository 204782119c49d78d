#pragma once
// Tests only: a usage session client installed for the fake's life; the token is a value
// the test sets (none by default).
#include "app/foundation/usage/UsageSessionClient.h"
#include "platform/base/testing/ScopedClient.h"

class FakeUsageSessionClient : public UsageSessionClient {
public:
    std::optional<std::string> token;

    std::optional<std::string> serviceToken() override { return token; }

private:
    platform::testing::ScopedClient<UsageSessionClient> installed_{*this};
};
