/*
 * Offers static lookups and deletions of people, keyed mostly by record ID, with no object to
 * create. Labelled lists come back as optionals, which a caller must test before use.
 */
#pragma once
// The façade the pages call for people: each operation forwards to PersonDBA.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "app/contacts/AddressBookTypes.h"
#include "app/foundation/LabelDataModel.h"

class ContactCacheDataModel;
namespace platform {
// Only pointers to the two forward-declared classes appear here, so code that reads a contact or
// an image needs the full definition.
class Image;
}

class Person {
public:
    using Contacts = std::vector<std::shared_ptr<ContactCacheDataModel>>;
    using Labels = std::vector<LabelDataModel>;

    static Contacts queryAllContactsWhenNonCache();
    static Contacts queryAllContacts();
    static Contacts queryAllContactsHavePhones();
    static std::shared_ptr<ContactCacheDataModel> getConatctInfoByRecordID(int32_t personID);
    static ABRecordRef getPersonByPersonIDAddressBook(int32_t personID, const ABAddressBookRef& addressBook);
    static ABRecordRef recordRefByPersonID(int32_t personID);
    static bool isExistsPerson(int32_t personID);
    [[nodiscard]] static std::optional<Labels> getEmailsByRecordID(int32_t personID);
    [[nodiscard]] static std::optional<Labels> getPhonesByRecordID(int32_t personID);
    // Set mainIndex before the call: PersonDBA's function of this name doesn't write it when there
    // are no phones.
    [[nodiscard]] static std::optional<Labels> getPhonesByRecordIDMainIndex(int32_t personID, int& mainIndex);
    static std::shared_ptr<platform::Image> getImageByRecordID(int32_t personID);
    [[nodiscard]] static bool deletePersonByRecordID(int32_t personID);
    [[nodiscard]] static bool deletePersonByRecordIDs(int32_t personID);
};
