#pragma once
// Tests only: the contact screens' client installed for the fake's life; by default no group
// selector page is made (nothing opens).
#include <functional>

#include "app/contactinfo/ui/screens/ContactScreensClient.h"
#include "platform/base/testing/ScopedClient.h"

class FakeContactScreensClient : public ContactScreensClient {
public:
    std::function<Page(int32_t, std::shared_ptr<GroupSelectorDelegate>, Rows)> groupSelector =
        [](int32_t, std::shared_ptr<GroupSelectorDelegate>, Rows) { return Page(); };

    Page makeGroupSelector(int32_t personId, std::shared_ptr<GroupSelectorDelegate> delegate, Rows rows) override {
        return groupSelector(personId, std::move(delegate), std::move(rows));
    }

private:
    platform::testing::ScopedClient<ContactScreensClient> installed_{*this};
};
