#pragma once
// Names, numbers and person ids read from an operation's target: a call record, a search hit
// (a dial-pad hit included) or a cached contact; anything else gives nothing (person id 0).
// Main thread only.
#include <any>
#include <cstdint>
#include <optional>
#include <string>

#include "app/dialer/ui/operation/OperationTarget.h"

class CommandDataHelper {
public:
    // The target a list row's data names: a call record, a search hit (a dial-pad hit
    // included) or a cached contact, each held as a shared pointer; OtherRow for any other
    // data, nothing for none. The rows hand their data untyped; this is the one place it is
    // read.
    static OperationTarget targetFromRowData(const std::any& rowData);
    // Call record: for a person id below 0, the name when the record has a shop id and a
    // name, else the number; otherwise the name when set, else the number. Search hit: the
    // name when set, else the number. Cached contact: its display name.
    static std::optional<std::string> displayNameFromData(const OperationTarget& data);
    // The item's own number: a call record's or a hit's; a cached contact has none.
    static std::optional<std::string> phoneNumberFromData(const OperationTarget& data);
    // The own number; for a hit without one and with a person, that contact's main number;
    // for a cached contact, its main number.
    static std::optional<std::string> defaultPhoneNumberFromData(const OperationTarget& data);
    static int32_t personIdFromData(const OperationTarget& data);
};
