#pragma once
// The one reader of people in the address book. It turns person records into contact
// records at three depths (record, cache, full search, full) and every multi-valued
// property into label and value pairs, and draws contact photos and default avatars.
// Class operations only; without a reference argument each works on the calling
// thread's reference (ZVAddressBookWrapper).
//
// Labels are compared and shown by their display text. The main number is the first
// mobile entry (mainNumberByRecordID), while getPhonesByRecordIDMainIndex reports the
// position of the last one: both kept as the rest of the program expects them.
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/contacts/AddressBookTypes.h"
#include "app/foundation/LabelDataModel.h"
#include "platform/foundation/Value.h"

class AddressDataModel;
class ContactCacheDataModel;
namespace platform {
class Image;
struct Size;
namespace ab {
class MultiValue;
}
}  // namespace platform

class PersonDBA {
public:
    using Contacts = std::vector<std::shared_ptr<ContactCacheDataModel>>;
    using Labels = std::vector<LabelDataModel>;
    using Text = std::optional<std::string>;
    using ImagePtr = std::shared_ptr<platform::Image>;

    // Bulk readers: an empty list while CONTACT_ACCESSIBILITY is NO. Sort ordering 0 sorts
    // by first name, 1 by last name.
    static Contacts allCacaheABDataContact(uint32_t sortOrdering);
    static Contacts getAllContact(uint32_t sortOrdering);
    static Contacts getAllContactHavePhones(uint32_t sortOrdering);
    // Every person of the book for a merge with `cached`: a person whose cached record is
    // as recent (modification time, whole seconds) is given as that record without reading
    // their values, so a merge with few changes reads few people. Only people whose time
    // may be shared by a later edit have their name and numbers read and compared: those of
    // the cache's newest second, and those of `lastReadSecond` (the second in which the
    // cache last read the whole book) or later.
    static Contacts getAsyncAllContactWhenAddressBookChanged(
        const ABAddressBookRef& addressBook, const Contacts& cached = {},
        int32_t lastReadSecond = std::numeric_limits<int32_t>::max());
    static Contacts getAsyncAllContact(const ABAddressBookRef& addressBook);
    static Contacts getAllContactSortByFirstName();
    static Contacts getAllContactSortByLastName();
    static Contacts queryAllContactsWhenNonCache();
    static Contacts queryAllContacts();
    static Contacts queryAllContactsHavePhones();

    // Contact records of one person; none for no record.
    // How many person records were turned into contact records in this process (tests count
    // what a merge reads).
    static uint64_t recordsReadForTesting();
    static std::shared_ptr<ContactCacheDataModel> contactDataModelByRecord(const ABRecordRef& record);
    static std::shared_ptr<ContactCacheDataModel> contactCacheDataModelByRecord(const ABRecordRef& record);
    static std::shared_ptr<ContactCacheDataModel> contactCacheDataModelFullSearchInfoByRecord(
        const ABRecordRef& record);
    static std::shared_ptr<ContactCacheDataModel> contactCacheDataModelFullInfoByRecord(const ABRecordRef& record);

    // Single persons.
    static bool isExistsPerson(int32_t personID);
    static int32_t getPersonIDByRecord(const ABRecordRef& record);
    static ABRecordRef getPersonByPersonID(int32_t personID);
    static ABRecordRef getPersonByPersonIDAddressBook(int32_t personID, const ABAddressBookRef& addressBook);
    static std::shared_ptr<ContactCacheDataModel> getConatctInfoByRecordID(int32_t personID);
    // The first phone labelled mobile, else the first phone; nil without phones.
    static std::optional<LabelDataModel> mainNumberByRecordID(int32_t personID);
    // The phones, and in mainIndex the position of the last phone labelled mobile (0
    // when none is); nil and mainIndex untouched without a person.
    [[nodiscard]] static std::optional<Labels> getPhonesByRecordIDMainIndex(int32_t personID, int& mainIndex);
    static Text getPropertyLabelIndex(const platform::ab::MultiValue& multiValue, size_t index);

    // Multi-valued properties: nil for no record or no property, except related names and
    // social profiles, which answer an empty list.
    [[nodiscard]] static std::optional<Labels> getPhonesByRecord(const ABRecordRef& record);
    [[nodiscard]] static std::optional<Labels> getPhonesByRecordID(int32_t personID);
    [[nodiscard]] static std::optional<Labels> getEmailsByRecord(const ABRecordRef& record);
    [[nodiscard]] static std::optional<Labels> getEmailsByRecordID(int32_t personID);
    [[nodiscard]] static std::optional<Labels> getAddressByRecord(const ABRecordRef& record);
    [[nodiscard]] static std::optional<Labels> getAddressByRecordID(int32_t personID);
    [[nodiscard]] static std::optional<Labels> getDatesByRecord(const ABRecordRef& record);
    [[nodiscard]] static std::optional<Labels> getDatesByRecordID(int32_t personID);
    [[nodiscard]] static std::optional<Labels> getURLsByRecord(const ABRecordRef& record);
    [[nodiscard]] static std::optional<Labels> getURLsByRecordID(int32_t personID);
    [[nodiscard]] static std::optional<Labels> getIMsByRecord(const ABRecordRef& record);
    [[nodiscard]] static std::optional<Labels> getIMsByRecordID(int32_t personID);
    static Labels getRelatedNamesByRecord(const ABRecordRef& record);
    static Labels getRelatedNamesByRecordID(int32_t personID);
    // Dictionaries of "username", "userid", "url" and "servicetype".
    static std::vector<platform::Value> getLocalSocialProfilesByRecord(const ABRecordRef& record);
    static std::vector<platform::Value> getLocalSocialProfilesByRecordID(int32_t personID);

    // Single-valued properties: "" when absent or for no record.
    static std::string getNoteByRecord(const ABRecordRef& record);
    static std::string getNoteByRecordID(int32_t personID);
    static std::string getFullNameByRecord(const ABRecordRef& record);
    static std::string getCompanyByRecord(const ABRecordRef& record);
    static std::string getCompanyByRecordID(int32_t personID);
    static std::string getNickNameByRecord(const ABRecordRef& record);
    static std::string getNickNameByRecordID(int32_t personID);
    static std::string getDepartmentByRecord(const ABRecordRef& record);
    static std::string getDepartmentByRecordID(int32_t personID);
    static std::string getJobTitleByRecord(const ABRecordRef& record);
    static std::string getJobTitleByRecordID(int32_t personID);
    // "yyyy-MM-dd HH:mm:ss" in the local time zone.
    static std::string getCreateDateByRecord(const ABRecordRef& record);
    static std::string getCreateDateByRecordID(int32_t personID);
    // A localised medium date; a text beginning "1604" (no year) loses five characters.
    static std::string getBirthdayByRecord(const ABRecordRef& record);
    static std::string getBirthdayByRecordID(int32_t personID);

    // The street lines, then city, state, zip and country joined by ",".
    static std::string getAddressItem(const AddressDataModel& address);
    static void stringAddressAppendTargetString(const Text& part, std::string& target);

    // Photos and default avatars, 160 by 160.
    static ImagePtr getImageByRecord(const ABRecordRef& record);
    static ImagePtr getImageByRecordID(int32_t personID);
    static ImagePtr imageByScalingAndCroppingForSizeSourceImage(const platform::Size& size, const ImagePtr& image);
    static ImagePtr getDefaultImageByPersonID(int32_t personID);
    static ImagePtr getDefaultImageWithoutNameByPersonID(int32_t personID);
    static ImagePtr getFavImageWithoutNameByPersonID(int32_t personID);
    static ImagePtr getDefaultColorImageWithoutPersonID();
    // The person's colour number 0 to 5 (a negative id draws colour 0).
    static int colorIndexForPersonID(int32_t personID);

    // Writing and deleting (PersonDBAWrites.cpp); each change is saved at once.
    // Stores the note and, once saved, posts N_PERSON_DATA_CHANGED (update). NO for an
    // id that names no person or a failed save.
    [[nodiscard]] static bool saveNoteInfoByRecordId(const std::string& note, int32_t personID);
    // Deletes the person; once saved, the product-user lists (refreshed), the contact
    // cache, engine, number map and tables (N_PERSON_DATA_CHANGED, delete) and the
    // favourites follow. NO for an id of 0 or below, no person, or a failed removal or
    // save, which leave everything as it was.
    [[nodiscard]] static bool deletePersonByRecordID(int32_t personID);
    // The same for one person of a batch: no product-user refresh and no
    // N_PERSON_DATA_CHANGED; the batch's caller announces the whole deletion.
    [[nodiscard]] static bool deletePersonByRecordIDs(int32_t personID);
};
