#pragma once
// Tests and benchmarks only: a contact start-up client installed for the fake's life; each
// step is a function the test may replace (nothing, by default).
#include <functional>

#include "app/contacts/ContactStartupClient.h"
#include "platform/base/testing/ScopedClient.h"

class FakeContactStartupClient : public ContactStartupClient {
public:
    std::function<void()> productUserLists = [] {};
    std::function<void()> serviceContact = [] {};

    void buildProductUserLists() override { productUserLists(); }
    void checkServiceContact() override { serviceContact(); }

private:
    platform::testing::ScopedClient<ContactStartupClient> installed_{*this};
};
