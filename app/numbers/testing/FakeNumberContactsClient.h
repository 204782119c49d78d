#pragma once
// Tests only: a number-contacts client installed for the fake's life; each answer is a
// function the test may replace (no number is a contact's; a renormalisation runs only its
// action).
#include <functional>

#include "app/numbers/NumberContactsClient.h"
#include "platform/base/testing/ScopedClient.h"

class FakeNumberContactsClient : public NumberContactsClient {
public:
    std::function<int32_t(const std::string&)> owner = [](const std::string&) { return -1; };
    std::function<void(const std::function<void()>&)> renormaliser = [](const std::function<void()>& action) {
        if (action) action();
    };

    int32_t contactOwning(const std::string& number) override { return owner(number); }
    void renormalise(const std::function<void()>& action) override { renormaliser(action); }

private:
    platform::testing::ScopedClient<NumberContactsClient> installed_{*this};
};
