#pragma once
// Tests only: people saved into the address book through another application's reference,
// as the phone's own contacts application saves them. Fixtures take it as a base.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/addressbook/AddressBook.h"
#include "platform/foundation/Value.h"

struct OutsidePeople {
    using Entries = std::vector<std::pair<std::optional<std::string>, platform::Value>>;
    static platform::ab::MultiValue multi(const Entries& entries) {
        platform::ab::MultiValue values;
        for (const auto& [label, value] : entries) values.add(value, label);
        return values;
    }
    // Saves a person made by `fill` through another application's reference.
    static platform::ab::RecordID addPerson(const std::function<void(platform::ab::Person&)>& fill) {
        auto book = platform::ab::AddressBookDevice::outsideBook();
        auto person = platform::ab::Person::create();
        fill(*person);
        EXPECT_TRUE(book->addRecord(person));
        EXPECT_TRUE(book->save());
        return person->recordID();
    }
};
