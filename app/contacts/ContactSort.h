#pragma once
// Flat lists of contacts in letter order (group members, the gesture person picker):
// by the section letter of the full name as a number (' ' < '#' < '*' < 'A'...'Z', so
// "*" names come before "A" here, unlike the index), then by full name with full-width
// and half-width forms equal.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class ContactCacheDataModel;

class ContactSort {
public:
    using Contacts = std::vector<std::shared_ptr<ContactCacheDataModel>>;
    // A new sorted list for item type 0; nothing for any other item type.
    static std::optional<Contacts> sortContactByFirstLetterItemType(const Contacts& contacts, int32_t itemType);
};
