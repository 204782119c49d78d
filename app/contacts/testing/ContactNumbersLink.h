#pragma once
// Tests and tools only: the number layer's client answered by this contact layer, as the launch wires
// it: a number's owner from the number map (else the contact engine), and each
// renormalisation rewriting the contacts' numbers. Installed for the object's life.
#include <functional>
#include <string>

#include "app/contacts/NumberPersonMappingModel.h"
#include "app/contacts/SimNormalizedContactCacheChangeCommand.h"
#include "app/numbers/testing/FakeNumberContactsClient.h"

class ContactNumbersLink : public FakeNumberContactsClient {
public:
    ContactNumbersLink() {
        owner = [](const std::string& number) { return NumberPersonMappingModel::queryContactIDByNumber(number); };
        renormaliser = [](const std::function<void()>& action) {
            SimNormalizedContactCacheChangeCommand(action).onExecute();
        };
    }
};
