/*
 * Reads person records from the address book and builds contact records, labelled lists and plain
 * texts from them. The contact builders stack: contactDataModelByRecord takes the name and phones,
 * and each deeper builder calls the one below it and adds its own fields. Lookups by id alone find
 * the record through getPersonByPersonID on the calling thread's book and then work on that
 * record; a missing person travels on as a null record and ends as an empty answer. Between calls
 * the code keeps an atomic count of records read and, for each thread, one date formatter.
 */
#include "app/contacts/PersonDBA.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <optional>
#include <unordered_map>

#include "app/contacts/ContactCacheDataModel.h"
#include "app/contacts/ContactDataModels.h"
#include "app/contacts/PhoneDataModel.h"
#include "app/contacts/ZVAddressBookWrapper.h"
#include "app/foundation/StringAdditions.h"
#include "app/foundation/UserDefaultsCatalogue.h"
#include "platform/addressbook/AddressBook.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Text.h"

using namespace platform::ab;

namespace {

// Person records turned into contact records, in this process.
std::atomic<uint64_t> gRecordsRead{0};

constexpr const UserDefaultsKeyBool& kContactAccessibility = UserDefaultsCatalogue::kContactAccessibility;
// Each bulk reader asks this before it touches the book and answers an empty list when it is
// false, so a caller can't tell a switched-off setting from an empty book.
bool accessible() { return UserDefaultsCatalogue::read(UserDefaultsCatalogue::kContactAccessibility); }

// An entry without a label stays nullopt instead of becoming an empty text. A present label is
// localised here, so the lists hold display text and not the book's label constant.
std::optional<std::string> displayLabel(const MultiValueEntry& entry) {
    if (!entry.label) return std::nullopt;
    return AddressBook::localizedLabel(*entry.label);
}

// Labels in the phone lists have already been localised, so the mobile constant has to go through
// the same call before the two are compared.
std::string mobileLabelText() { return AddressBook::localizedLabel(kPhoneMobileLabel); }

// Style None for the time leaves only the day. The dates list and the birthday share this format.
std::string mediumDate(double date) {
    return platform::DateFormatter::withStyles(platform::DateFormatter::Style::Medium,
                                               platform::DateFormatter::Style::None)
        .format(date);
}

std::optional<std::string> textOf(const platform::Value& dictionary, const char* key) {
    const platform::Value& value = dictionary[key];
    if (!value.isString()) return std::nullopt;
    return value.stringValue();
}

// Maps the book's name format to the ordering number the bulk readers take: first name first gives
// 0, any other format gives 1.
uint32_t nameDisplayOrdering() {
    return AddressBook::compositeNameFormat() == CompositeNameFormat::FirstNameFirst ? 0 : 1;
}

// Ordering 0 sorts by first name and every other number by last name. Without a book for this
// thread the list is empty, just as for a book with no people.
std::vector<ABRecordRef> peopleOfCurrentThread(uint32_t sortOrdering) {
    auto book = ZVAddressBookWrapper::RetrieveAddressBookRefForCurrentThread();
    if (!book) return {};
    return book->allPeople(sortOrdering == 0 ? SortOrdering::ByFirstName : SortOrdering::ByLastName);
}

// Reads one multi-valued property entry by entry; `make` answers nothing to skip.
template <typename Make>
std::optional<PersonDBA::Labels> readEntries(const ABRecordRef& record, PropertyID property, Make make) {
    // Nullopt means that there is no record or no such property; a property whose entries are all
    // skipped gives an empty list instead. Callers that don't care flatten both with value_or.
    if (!record) return std::nullopt;
    auto values = record->multiValue(property);
    if (!values) return std::nullopt;
    PersonDBA::Labels out;
    // Order is kept but skipped entries leave no gap, so a position in the result may differ from
    // the one in the property: if entry 1 of 0 to 2 is skipped, entry 2 lands at position 1.
    for (size_t i = 0; i < values->count(); ++i)
        if (auto label = make(*values, i)) out.push_back(std::move(*label));
    return out;
}

// An absent record and an absent property both give an empty text, so the single-valued getters
// built on this need no checks of their own.
std::string textProperty(const ABRecordRef& record, PropertyID property) {
    if (!record) return "";
    return record->text(property).value_or("");
}

}  // namespace

// ---- bulk readers ----

PersonDBA::Contacts PersonDBA::allCacaheABDataContact(uint32_t sortOrdering) {
    // Works at cache depth, so these contacts carry their modification time as well as name and
    // phones.
    Contacts out;
    if (!accessible()) return out;
    for (const auto& record : peopleOfCurrentThread(sortOrdering)) {
        auto contact = contactCacheDataModelByRecord(record);
        if (!contact) continue;
        // getCurrentPhoneId is called once for every phone of every person, not once per person.
        // getAllContact doesn't assign these ids.
        for (const auto& phone : contact->phones) phone->setPhoneID(ContactCacheDataModel::getCurrentPhoneId());
        out.push_back(std::move(contact));
    }
    return out;
}

// Works at record depth, where the modification time is not read. Such contacts are therefore no
// use as the cached list of getAsyncAllContactWhenAddressBookChanged, which decides by that time.
PersonDBA::Contacts PersonDBA::getAllContact(uint32_t sortOrdering) {
    Contacts out;
    if (!accessible()) return out;
    for (const auto& record : peopleOfCurrentThread(sortOrdering))
        if (auto contact = contactDataModelByRecord(record)) out.push_back(std::move(contact));
    return out;
}

PersonDBA::Contacts PersonDBA::getAllContactHavePhones(uint32_t sortOrdering) {
    Contacts out;
    if (!accessible()) return out;
    for (const auto& record : peopleOfCurrentThread(sortOrdering)) {
        auto contact = contactDataModelByRecord(record);
        // The test comes after the contact is built, so people without phones are still counted as
        // read. An entry whose value isn't text counts as a phone here.
        if (contact && !contact->phones.empty()) out.push_back(std::move(contact));
    }
    return out;
}

// Runs on the calling thread, on the reference it is given. The loop goes over the book and not
// over the cache, so a person deleted from the book drops out of the result, and one not yet
// cached is read in full at cache depth.
PersonDBA::Contacts PersonDBA::getAsyncAllContactWhenAddressBookChanged(const ABAddressBookRef& addressBook,
                                                                        const Contacts& cached,
                                                                        int32_t lastReadSecond) {
    Contacts out;
    if (!accessible() || !addressBook) return out;
    std::unordered_map<int32_t, std::shared_ptr<ContactCacheDataModel>> byID;
    // A cached person was read (or compared) at or after their time, so an edit since then
    // carries a later second, unless it fell in the very second of that read. The people
    // edited in the application were read in the newest second; everyone else was last read
    // by the whole-book read of `lastReadSecond`. Only people of those seconds or later can
    // hide an edit behind an equal time.
    int32_t newest = std::numeric_limits<int32_t>::min();
    // Null entries are passed over, and if two cached records share an id the later one wins in
    // the map. With nothing cached, newest keeps its minimum but is never consulted, because the
    // map is empty.
    for (const auto& record : cached) {
        if (!record) continue;
        byID[record->personID] = record;
        newest = std::max(newest, record->lastUpdateTime);
    }
    // With cached times 100 and 200 and a whole-book read at 150, newest is 200 and the limit is
    // min(200, 150) = 150. An equal time of 100 is then trusted at once, while an equal time of
    // 200 needs the comparison. With the default lastReadSecond the limit is simply newest.
    const int32_t mayHideEdits = std::min(newest, lastReadSecond);
    for (const auto& record : addressBook->allPeople()) {
        // Without a cache there is nothing to compare with, so the lookup is skipped and everyone
        // is read.
        if (!byID.empty()) {
            // Must drop the fraction and default to 0 exactly as contactCacheDataModelByRecord
            // does, or people who haven't changed would look edited. A stored time of 500.9 gives
            // 500 in both places.
            const auto updated = static_cast<int32_t>(record->date(kPersonModificationDateProperty).value_or(0));
            if (auto it = byID.find(record->recordID()); it != byID.end()) {
                const auto& kept = it->second;
                // Within those seconds, only the name and numbers tell an edit.
                auto sameAsRead = [&] {
                    // Reads at record depth, which is enough for name and numbers; the time has
                    // already been compared. This read raises the record count too, so a person
                    // found changed here is counted twice.
                    auto light = contactDataModelByRecord(record);
                    return light && kept->sameNameAndNumbers(*light);
                };
                // A later cached time is enough to keep the record. For equal times the order of
                // the tests matters: sameAsRead runs only when updated has reached mayHideEdits,
                // which spares reading the phones of everyone else.
                const bool unchanged = kept->lastUpdateTime > updated ||
                                       (kept->lastUpdateTime == updated && (updated < mayHideEdits || sameAsRead()));
                if (unchanged) {
                    // The result shares this object with the cache, so a change made through one
                    // is seen through the other.
                    out.push_back(kept);
                    continue;
                }
            }
        }
        // Reached by new people and by those whose cached record is out of date; the record is
        // built afresh and the cached object is left as it was.
        if (auto contact = contactCacheDataModelByRecord(record)) out.push_back(std::move(contact));
    }
    return out;
}

// Reads every person at full search depth from the given reference, with no cache and no sort
// ordering passed.
PersonDBA::Contacts PersonDBA::getAsyncAllContact(const ABAddressBookRef& addressBook) {
    Contacts out;
    if (!accessible() || !addressBook) return out;
    for (const auto& record : addressBook->allPeople())
        if (auto contact = contactCacheDataModelFullSearchInfoByRecord(record)) out.push_back(std::move(contact));
    return out;
}

// These two fix the ordering, while the query functions below take it from the device's name
// format at each call.
PersonDBA::Contacts PersonDBA::getAllContactSortByFirstName() { return getAllContact(0); }
PersonDBA::Contacts PersonDBA::getAllContactSortByLastName() { return getAllContact(1); }
PersonDBA::Contacts PersonDBA::queryAllContactsWhenNonCache() { return allCacaheABDataContact(nameDisplayOrdering()); }
PersonDBA::Contacts PersonDBA::queryAllContacts() { return getAllContact(nameDisplayOrdering()); }
PersonDBA::Contacts PersonDBA::queryAllContactsHavePhones() { return getAllContactHavePhones(nameDisplayOrdering()); }

// ---- depths ----

uint64_t PersonDBA::recordsReadForTesting() { return gRecordsRead.load(std::memory_order_relaxed); }

// The lowest depth, on which the other builders rest. A null record gives nullptr, which each of
// them checks for and passes on.
std::shared_ptr<ContactCacheDataModel> PersonDBA::contactDataModelByRecord(const ABRecordRef& record) {
    if (!record) return nullptr;
    // The deeper builders come through here once, so a person read at any depth adds one. Relaxed
    // order is enough because no other data depends on the count.
    gRecordsRead.fetch_add(1, std::memory_order_relaxed);
    ContactCacheDataModel::Phones phones;
    if (auto values = record->multiValue(kPersonPhoneProperty)) {
        for (const auto& entry : values->entries()) {
            std::optional<std::string> number;
            // A value that isn't text still yields a phone, with no number, so the list keeps the
            // same length and positions as the property.
            if (entry.value.isString()) number = entry.value.stringValue();
            phones.push_back(std::make_shared<PhoneDataModel>(number));
        }
    }
    // The modification time is given as 0 at this depth; contactCacheDataModelByRecord overwrites
    // it with the real one.
    return ContactCacheDataModel::initWithPersonIDFullNameLastUpdatePhone(
        record->recordID(), getFullNameByRecord(record), 0, std::move(phones));
}

std::shared_ptr<ContactCacheDataModel> PersonDBA::contactCacheDataModelByRecord(const ABRecordRef& record) {
    auto contact = contactDataModelByRecord(record);
    if (!contact) return nullptr;
    // Whole seconds, the fraction dropped.
    contact->lastUpdateTime = static_cast<int32_t>(record->date(kPersonModificationDateProperty).value_or(0));
    return contact;
}

// Adds the remaining text fields and lists to the cache depth. The photo, the labelled phone list,
// social profiles and related names are left to the full depth.
std::shared_ptr<ContactCacheDataModel> PersonDBA::contactCacheDataModelFullSearchInfoByRecord(
    const ABRecordRef& record) {
    auto contact = contactCacheDataModelByRecord(record);
    if (!contact) return nullptr;
    // The contact's list fields have no state for a missing property, so nullopt becomes an empty
    // list here. Emails are handed to their setter as the optional itself.
    contact->address = getAddressByRecord(record).value_or(Labels{});
    contact->setEmails(getEmailsByRecord(record));
    contact->IMs = getIMsByRecord(record).value_or(Labels{});
    contact->URLs = getURLsByRecord(record).value_or(Labels{});
    contact->dates = getDatesByRecord(record).value_or(Labels{});
    contact->setNote(getNoteByRecord(record));
    contact->nickName = getNickNameByRecord(record);
    contact->birthday = getBirthdayByRecord(record);
    contact->jobTitle = getJobTitleByRecord(record);
    contact->department = getDepartmentByRecord(record);
    contact->company = getCompanyByRecord(record);
    contact->setCreateDate(getCreateDateByRecord(record));
    return contact;
}

// The deepest builder, used by getConatctInfoByRecordID for one person. The contact ends up with
// its phones in two forms: the phone records from the lowest depth and the labelled pairs set
// here.
std::shared_ptr<ContactCacheDataModel> PersonDBA::contactCacheDataModelFullInfoByRecord(const ABRecordRef& record) {
    auto contact = contactCacheDataModelFullSearchInfoByRecord(record);
    if (!contact) return nullptr;
    contact->setImage(getImageByRecord(record));
    contact->abAddressBookPhones = getPhonesByRecord(record).value_or(Labels{});
    contact->localSocialProfiles = getLocalSocialProfilesByRecord(record);
    contact->relatedNames = getRelatedNamesByRecord(record);
    return contact;
}

// ---- single persons ----

bool PersonDBA::isExistsPerson(int32_t personID) { return personID > 0 && getPersonByPersonID(personID) != nullptr; }

// The -1 for no record lies below the smallest id accepted by getPersonByPersonIDAddressBook, so
// passing it back finds nobody.
int32_t PersonDBA::getPersonIDByRecord(const ABRecordRef& record) { return record ? record->recordID() : -1; }

ABRecordRef PersonDBA::getPersonByPersonID(int32_t personID) {
    return getPersonByPersonIDAddressBook(personID, ZVAddressBookWrapper::RetrieveAddressBookRefForCurrentThread());
}

// The lookups by id end here, which makes this the one place where ids below 1 and a missing book
// are turned into nullptr.
ABRecordRef PersonDBA::getPersonByPersonIDAddressBook(int32_t personID, const ABAddressBookRef& addressBook) {
    if (personID < 1 || !addressBook) return nullptr;
    return addressBook->personWithRecordID(personID);
}

std::shared_ptr<ContactCacheDataModel> PersonDBA::getConatctInfoByRecordID(int32_t personID) {
    return contactCacheDataModelFullInfoByRecord(getPersonByPersonID(personID));
}

// Stops at the first match: for home, mobile, mobile it returns the entry at position 1, and for
// home, work the one at position 0.
std::optional<LabelDataModel> PersonDBA::mainNumberByRecordID(int32_t personID) {
    auto phones = getPhonesByRecordID(personID);
    if (!phones || phones->empty()) return std::nullopt;
    const std::string mobile = mobileLabelText();
    for (const auto& phone : *phones)
        if (phone.labelKey == mobile) return phone;
    return phones->front();
}

// Also leaves mainIndex alone when the person exists but has no phones, so the caller should set
// it beforehand.
std::optional<PersonDBA::Labels> PersonDBA::getPhonesByRecordIDMainIndex(int32_t personID, int& mainIndex) {
    auto record = getPersonByPersonID(personID);
    if (!record) return std::nullopt;
    auto phones = getPhonesByRecord(record);
    if (phones && !phones->empty()) {
        // 0 is the answer when no label matches. The loop doesn't stop at a match, so for home,
        // mobile, mobile it goes from 0 to 1 and ends at 2. getPhonesByRecord skips no entry, so
        // the position also fits the property itself.
        mainIndex = 0;
        const std::string mobile = mobileLabelText();
        for (size_t i = 0; i < phones->size(); ++i)
            if ((*phones)[i].labelKey == mobile) mainIndex = static_cast<int>(i);
    }
    return phones;
}

// The bound is checked before at() is called. Nullopt therefore means either an index past the end
// or an entry without a label.
PersonDBA::Text PersonDBA::getPropertyLabelIndex(const MultiValue& multiValue, size_t index) {
    if (index >= multiValue.count()) return std::nullopt;
    return displayLabel(multiValue.at(index));
}

// ---- multi-valued properties ----

std::optional<PersonDBA::Labels> PersonDBA::getPhonesByRecord(const ABRecordRef& record) {
    // Keeps every entry with its value unchanged, whatever its type.
    return readEntries(record, kPersonPhoneProperty, [](const MultiValue& values, size_t i) {
        const auto& entry = values.at(i);
        return std::optional<LabelDataModel>(LabelDataModel{displayLabel(entry), entry.value});
    });
}

std::optional<PersonDBA::Labels> PersonDBA::getPhonesByRecordID(int32_t personID) {
    return getPhonesByRecord(getPersonByPersonID(personID));
}

namespace {

// Shared by emails and URLs. Entries whose value isn't text are skipped, so these lists can be
// shorter than the property.
std::optional<LabelDataModel> textEntry(const MultiValue& values, size_t i) {
    const auto& entry = values.at(i);
    if (!entry.value.isString()) return std::nullopt;
    return LabelDataModel{PersonDBA::getPropertyLabelIndex(values, i), entry.value};
}

}  // namespace

std::optional<PersonDBA::Labels> PersonDBA::getEmailsByRecord(const ABRecordRef& record) {
    return readEntries(record, kPersonEmailProperty, textEntry);
}

std::optional<PersonDBA::Labels> PersonDBA::getEmailsByRecordID(int32_t personID) {
    return getEmailsByRecord(getPersonByPersonID(personID));
}

// Each address dictionary is taken apart and flattened by getAddressItem, so the list holds one
// line of text per address and not its fields.
std::optional<PersonDBA::Labels> PersonDBA::getAddressByRecord(const ABRecordRef& record) {
    return readEntries(record, kPersonAddressProperty, [](const MultiValue& values, size_t i) {
        const auto& entry = values.at(i);
        if (!entry.value.isDictionary()) return std::optional<LabelDataModel>();
        AddressDataModel address;
        address.country = textOf(entry.value, kAddressCountryKey);
        if (auto street = textOf(entry.value, kAddressStreetKey))
            address.streetArray = platform::text::split(*street, "\n");
        address.city = textOf(entry.value, kAddressCityKey);
        address.zip = textOf(entry.value, kAddressZIPKey);
        address.state = textOf(entry.value, kAddressStateKey);
        // Kept in the address model only; getAddressItem doesn't put the country code into the
        // text.
        address.countryCode = textOf(entry.value, kAddressCountryCodeKey);
        return std::optional<LabelDataModel>(
            LabelDataModel{getPropertyLabelIndex(values, i), platform::Value(getAddressItem(address))});
    });
}

std::optional<PersonDBA::Labels> PersonDBA::getAddressByRecordID(int32_t personID) {
    return getAddressByRecord(getPersonByPersonID(personID));
}

// An entry that isn't a date stays in the list with its label and an empty value, unlike emails,
// where such an entry is skipped.
std::optional<PersonDBA::Labels> PersonDBA::getDatesByRecord(const ABRecordRef& record) {
    return readEntries(record, kPersonDateProperty, [](const MultiValue& values, size_t i) {
        const auto& entry = values.at(i);
        platform::Value value;
        if (entry.value.isDate()) value = platform::Value(mediumDate(entry.value.dateValue()));
        return std::optional<LabelDataModel>(LabelDataModel{getPropertyLabelIndex(values, i), value});
    });
}

std::optional<PersonDBA::Labels> PersonDBA::getDatesByRecordID(int32_t personID) {
    return getDatesByRecord(getPersonByPersonID(personID));
}

std::optional<PersonDBA::Labels> PersonDBA::getURLsByRecord(const ABRecordRef& record) {
    return readEntries(record, kPersonURLProperty, textEntry);
}

std::optional<PersonDBA::Labels> PersonDBA::getURLsByRecordID(int32_t personID) {
    return getURLsByRecord(getPersonByPersonID(personID));
}

// The value is a shared IMDataModel and not text, so readers of this list must treat it
// differently from emails or URLs. Entries that aren't dictionaries are skipped; a missing user
// name becomes empty and a missing service becomes AIM.
std::optional<PersonDBA::Labels> PersonDBA::getIMsByRecord(const ABRecordRef& record) {
    return readEntries(record, kPersonInstantMessageProperty, [](const MultiValue& values, size_t i) {
        const auto& entry = values.at(i);
        if (!entry.value.isDictionary()) return std::optional<LabelDataModel>();
        auto im = std::make_shared<IMDataModel>(textOf(entry.value, kInstantMessageUsernameKey).value_or(""),
                                                textOf(entry.value, kInstantMessageServiceKey).value_or("AIM"));
        return std::optional<LabelDataModel>(LabelDataModel{getPropertyLabelIndex(values, i), platform::Value(im)});
    });
}

std::optional<PersonDBA::Labels> PersonDBA::getIMsByRecordID(int32_t personID) {
    return getIMsByRecord(getPersonByPersonID(personID));
}

// Entries that aren't text keep their place and label with an empty value. No record and no
// property both give an empty list, so callers have no optional to test.
PersonDBA::Labels PersonDBA::getRelatedNamesByRecord(const ABRecordRef& record) {
    return readEntries(record, kPersonRelatedNamesProperty,
                       [](const MultiValue& values, size_t i) {
                           const auto& entry = values.at(i);
                           platform::Value value = entry.value.isString() ? entry.value : platform::Value();
                           return std::optional<LabelDataModel>(LabelDataModel{displayLabel(entry), value});
                       })
        .value_or(Labels{});
}

PersonDBA::Labels PersonDBA::getRelatedNamesByRecordID(int32_t personID) {
    return getRelatedNamesByRecord(getPersonByPersonID(personID));
}

// Reads the entries directly, without readEntries, because the result is a list of dictionaries
// with no labels.
std::vector<platform::Value> PersonDBA::getLocalSocialProfilesByRecord(const ABRecordRef& record) {
    std::vector<platform::Value> out;
    if (!record) return out;
    auto values = record->multiValue(kPersonSocialProfileProperty);
    if (!values) return out;
    for (const auto& entry : values->entries()) {
        if (!entry.value.isDictionary()) continue;
        // A missing or non-text field becomes an empty text, so every profile in the result has
        // all four keys.
        auto text = [&](const char* key) { return ZVHandleNil::nilToEmpty(textOf(entry.value, key)); };
        const std::string service = text(kSocialProfileServiceKey);
        std::string mapped;
        // The service names are reduced to three fixed words, and both spellings of weibo give the
        // same one.
        if (service == "sinaweibo" || service == "weibo")
            mapped = "weibo";
        else if (service == kSocialProfileServiceFacebook)
            mapped = "facebook";
        else if (service == kSocialProfileServiceTwitter)
            mapped = "twitter";
        // Any other service leaves mapped empty, and its profile is left out of the result.
        if (mapped.empty()) continue;
        platform::Value::Dictionary profile;
        profile["username"] = platform::Value(text(kSocialProfileUsernameKey));
        profile["userid"] = platform::Value(text(kSocialProfileUserIdentifierKey));
        profile["url"] = platform::Value(text(kSocialProfileURLKey));
        profile["servicetype"] = platform::Value(mapped);
        out.emplace_back(std::move(profile));
    }
    return out;
}

std::vector<platform::Value> PersonDBA::getLocalSocialProfilesByRecordID(int32_t personID) {
    return getLocalSocialProfilesByRecord(getPersonByPersonID(personID));
}

// ---- single-valued properties ----

std::string PersonDBA::getNoteByRecord(const ABRecordRef& record) { return textProperty(record, kPersonNoteProperty); }
std::string PersonDBA::getNoteByRecordID(int32_t personID) { return getNoteByRecord(getPersonByPersonID(personID)); }
// Uses the composite name that the book puts together, not a single text property as the getters
// around it do.
std::string PersonDBA::getFullNameByRecord(const ABRecordRef& record) {
    return record ? record->compositeName().value_or("") : "";
}
std::string PersonDBA::getCompanyByRecord(const ABRecordRef& record) {
    return textProperty(record, kPersonOrganizationProperty);
}
std::string PersonDBA::getCompanyByRecordID(int32_t personID) {
    return getCompanyByRecord(getPersonByPersonID(personID));
}
std::string PersonDBA::getNickNameByRecord(const ABRecordRef& record) {
    return textProperty(record, kPersonNicknameProperty);
}
std::string PersonDBA::getNickNameByRecordID(int32_t personID) {
    return getNickNameByRecord(getPersonByPersonID(personID));
}
std::string PersonDBA::getDepartmentByRecord(const ABRecordRef& record) {
    return textProperty(record, kPersonDepartmentProperty);
}
std::string PersonDBA::getDepartmentByRecordID(int32_t personID) {
    return getDepartmentByRecord(getPersonByPersonID(personID));
}
std::string PersonDBA::getJobTitleByRecord(const ABRecordRef& record) {
    return textProperty(record, kPersonJobTitleProperty);
}
std::string PersonDBA::getJobTitleByRecordID(int32_t personID) {
    return getJobTitleByRecord(getPersonByPersonID(personID));
}

// Unlike the modification time, a missing creation date isn't replaced by 0: it gives an empty
// text, so no made-up date is shown.
std::string PersonDBA::getCreateDateByRecord(const ABRecordRef& record) {
    if (!record) return "";
    auto date = record->date(kPersonCreationDateProperty);
    if (!date) return "";
    // One formatter per thread (the launch's property fill formats every person's),
    // made again when the device's zone or locale changes.
    struct Formatter {
        std::string zone, locale;
        std::optional<platform::DateFormatter> formatter;
    };
    // One copy per thread means that the formatter is never shared and needs no lock.
    thread_local Formatter cached;
    std::string zone = platform::Device::timeZoneName(), locale = platform::Device::localeIdentifier();
    // Zone and locale are fetched on every call and compared with those the formatter was made
    // under. The first call on a thread finds no formatter and always makes one; after a change
    // each thread renews its own at its next call.
    if (!cached.formatter || cached.zone != zone || cached.locale != locale) {
        cached.formatter.emplace("yyyy-MM-dd HH:mm:ss");
        cached.zone = std::move(zone);
        cached.locale = std::move(locale);
    }
    return cached.formatter->format(*date);
}
std::string PersonDBA::getCreateDateByRecordID(int32_t personID) {
    return getCreateDateByRecord(getPersonByPersonID(personID));
}

// No record and no birthday both give an empty text.
std::string PersonDBA::getBirthdayByRecord(const ABRecordRef& record) {
    if (!record) return "";
    auto date = record->date(kPersonBirthdayProperty);
    if (!date) return "";
    std::string text = mediumDate(*date);
    // Five characters are the four digits of the year and the separator after them: 1604-5-12
    // becomes 5-12. A text that doesn't begin with 1604 is returned whole.
    if (platform::text::startsWith(text, "1604")) text = platform::text::substringFrom(text, 5);
    return text;
}
std::string PersonDBA::getBirthdayByRecordID(int32_t personID) {
    return getBirthdayByRecord(getPersonByPersonID(personID));
}

// ---- addresses ----

std::string PersonDBA::getAddressItem(const AddressDataModel& address) {
    std::string text;
    for (const auto& line : address.streetArray) text += line;
    stringAddressAppendTargetString(address.city, text);
    stringAddressAppendTargetString(address.state, text);
    stringAddressAppendTargetString(address.zip, text);
    stringAddressAppendTargetString(address.country, text);
    return text;
}

// The comma goes in before the part and only when something is already there, so the text never
// starts with one. An absent part adds neither text nor comma.
void PersonDBA::stringAddressAppendTargetString(const Text& part, std::string& target) {
    if (!target.empty() && part) target += ",";
    if (part) target += *part;
}
