#pragma once
// Tests and tools only: the number layer's client answered by this contact layer, the
// production NumberContacts the launch installs, put in for the object's life.
#include "app/contacts/NumberContacts.h"
#include "platform/base/testing/ScopedClient.h"

class ContactNumbersLink {
private:
    NumberContacts contacts_;
    platform::testing::ScopedClient<NumberContactsClient> installed_{contacts_};
};
