#pragma once
// Names, numbers and person ids read from any list item: a call record, a search hit (a
// dial-pad hit included) or a cached contact, each held as a shared pointer in the any;
// anything else gives nothing (person id 0). Main thread only.
#include <any>
#include <cstdint>
#include <optional>
#include <string>

class CommandDataHelper {
public:
    // Call record: for a person id below 0, the name when the record has a shop id and a
    // name, else the number; otherwise the name when set, else the number. Search hit: the
    // name when set, else the number. Cached contact: its display name.
    static std::optional<std::string> displayNameFromData(const std::any& data);
    // The item's own number: a call record's or a hit's; a cached contact has none.
    static std::optional<std::string> phoneNumberFromData(const std::any& data);
    // The own number; for a hit without one and with a person, that contact's main number;
    // for a cached contact, its main number.
    static std::optional<std::string> defaultPhoneNumberFromData(const std::any& data);
    static int32_t personIdFromData(const std::any& data);
};
