#pragma once
// The least of the contact cache's number-to-person map that the number layer needs,
// until the address-book layer brings its own: which contact has a number. Entries are
// the contacts' numbers as stored; a query matches by normalised form. Safe from any
// thread.
#include <string>
#include <utility>
#include <vector>

class NumberPersonMappingModel {
public:
    // The person id of a contact with the number, or 0 when none has it.
    static int queryContactIDByNumber(const std::string& number);
    // Every stored number gets its normalised form again (after the operator settings
    // changed).
    static void refreshLocalCache();

    // Address-book side: the contacts' numbers (person id, number as stored).
    static void setNumbers(const std::vector<std::pair<int, std::string>>& numbers);
};
