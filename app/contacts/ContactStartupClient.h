#pragma once
// What the contact cache's start-up load asks of the free-call layer above it once the
// cache is filled: the product-user lists built from it, and the call-back service person
// checked (saved through SyncContactInApp::editPerson when it is missing or stale). app/shell
// installs the one implementation; read through platform::Client<ContactStartupClient>::get().
#include "platform/base/Client.h"

class ContactStartupClient {
public:
    static constexpr const char* kClientName = "ContactStartupClient";
    virtual ~ContactStartupClient() = default;

    virtual void buildProductUserLists() = 0;
    virtual void checkServiceContact() = 0;
};
