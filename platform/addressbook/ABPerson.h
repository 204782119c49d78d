#pragma once
// One person of the address book, as seen through one reference (AddressBook). A record
// handle reads and edits the reference's own copy; edits reach the store when that
// reference saves. While address-book access is not granted, every read of a person in
// an address book answers nothing and every edit fails (a new person that is in no
// address book yet can be filled in).
//
// Single-valued properties hold text or a date; multi-valued ones hold labelled entries
// (MultiValue) of text, dates or dictionaries. Labels are tokens (the standard labels
// below) or the user's own text; AddressBook::localizedLabel gives their display text.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

namespace platform::ab {

using RecordID = int32_t;
inline constexpr RecordID kInvalidRecordID = -1;

// Property identifiers: one distinct value per property, for every reader and writer.
using PropertyID = int32_t;
inline constexpr PropertyID kPersonFirstNameProperty = 0;
inline constexpr PropertyID kPersonLastNameProperty = 1;
inline constexpr PropertyID kPersonMiddleNameProperty = 2;
inline constexpr PropertyID kPersonPrefixProperty = 3;
inline constexpr PropertyID kPersonSuffixProperty = 4;
inline constexpr PropertyID kPersonNicknameProperty = 5;
inline constexpr PropertyID kPersonFirstNamePhoneticProperty = 6;
inline constexpr PropertyID kPersonLastNamePhoneticProperty = 7;
inline constexpr PropertyID kPersonMiddleNamePhoneticProperty = 8;
inline constexpr PropertyID kPersonOrganizationProperty = 9;
inline constexpr PropertyID kPersonDepartmentProperty = 10;
inline constexpr PropertyID kPersonJobTitleProperty = 11;
inline constexpr PropertyID kPersonEmailProperty = 12;
inline constexpr PropertyID kPersonBirthdayProperty = 13;
inline constexpr PropertyID kPersonNoteProperty = 14;
inline constexpr PropertyID kPersonCreationDateProperty = 15;
inline constexpr PropertyID kPersonModificationDateProperty = 16;
inline constexpr PropertyID kPersonAddressProperty = 17;
inline constexpr PropertyID kPersonDateProperty = 18;
inline constexpr PropertyID kPersonPhoneProperty = 19;
inline constexpr PropertyID kPersonInstantMessageProperty = 20;
inline constexpr PropertyID kPersonURLProperty = 21;
inline constexpr PropertyID kPersonRelatedNamesProperty = 22;
inline constexpr PropertyID kPersonSocialProfileProperty = 23;
inline constexpr PropertyID kPersonPropertyCount = 24;

enum class PropertyKind { Text, Date, MultiText, MultiDate, MultiDictionary, Invalid };
PropertyKind propertyKind(PropertyID property);
bool isMultiValueProperty(PropertyID property);

// Standard labels (tokens; shown through AddressBook::localizedLabel).
inline constexpr const char* kLabelHome = "_ab_home";
inline constexpr const char* kLabelWork = "_ab_work";
inline constexpr const char* kLabelOther = "_ab_other";
inline constexpr const char* kPhoneMobileLabel = "_ab_mobile";
inline constexpr const char* kPhoneMainLabel = "_ab_main";
inline constexpr const char* kPhoneIPhoneLabel = "_ab_iphone";
inline constexpr const char* kPhoneHomeFaxLabel = "_ab_homefax";
inline constexpr const char* kPhoneWorkFaxLabel = "_ab_workfax";
inline constexpr const char* kPhonePagerLabel = "_ab_pager";
inline constexpr const char* kPersonAnniversaryLabel = "_ab_anniversary";
inline constexpr const char* kPersonHomePageLabel = "_ab_homepage";
inline constexpr const char* kPersonFatherLabel = "_ab_father";
inline constexpr const char* kPersonMotherLabel = "_ab_mother";
inline constexpr const char* kPersonSpouseLabel = "_ab_spouse";
inline constexpr const char* kPersonFriendLabel = "_ab_friend";

// Keys of the dictionaries of addresses, instant-messaging entries and social profiles.
inline constexpr const char* kAddressStreetKey = "Street";
inline constexpr const char* kAddressCityKey = "City";
inline constexpr const char* kAddressStateKey = "State";
inline constexpr const char* kAddressZIPKey = "ZIP";
inline constexpr const char* kAddressCountryKey = "Country";
inline constexpr const char* kAddressCountryCodeKey = "CountryCode";
inline constexpr const char* kInstantMessageUsernameKey = "username";
inline constexpr const char* kInstantMessageServiceKey = "service";
inline constexpr const char* kSocialProfileURLKey = "url";
inline constexpr const char* kSocialProfileServiceKey = "service";
inline constexpr const char* kSocialProfileUsernameKey = "username";
inline constexpr const char* kSocialProfileUserIdentifierKey = "identifier";
inline constexpr const char* kSocialProfileServiceFacebook = "facebook";
inline constexpr const char* kSocialProfileServiceTwitter = "twitter";
inline constexpr const char* kSocialProfileServiceSinaWeibo = "sinaweibo";

// One labelled entry of a multi-valued property. The identifier is unique within the
// property of one person and stays with the entry.
struct MultiValueEntry {
    std::optional<std::string> label;
    Value value;  // text, date or dictionary by the property's kind
    int32_t identifier = 0;
};

class MultiValue {
public:
    size_t count() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    const MultiValueEntry& at(size_t index) const { return entries_.at(index); }
    const std::vector<MultiValueEntry>& entries() const { return entries_; }
    // Appends an entry and answers its identifier.
    int32_t add(Value value, std::optional<std::string> label);
    // False for an index out of range.
    bool replaceValueAt(size_t index, Value value);
    bool replaceLabelAt(size_t index, std::optional<std::string> label);
    bool removeAt(size_t index);
    // Index of the entry with the identifier, or nothing.
    std::optional<size_t> indexForIdentifier(int32_t identifier) const;

    Value toValue() const;
    static MultiValue fromValue(const Value& value);

private:
    std::vector<MultiValueEntry> entries_;
    int32_t nextIdentifier_ = 0;
};

enum class ImageFormat { Thumbnail, OriginalSize };

struct PersonData;
struct BookState;

class Person {
public:
    // A new person that belongs to no address book yet (AddressBook::addRecord).
    static std::shared_ptr<Person> create();

    // The record id; kInvalidRecordID until the person is first saved.
    RecordID recordID() const;

    // Single-valued properties; nothing when absent, of another kind, or without access.
    std::optional<std::string> text(PropertyID property) const;
    std::optional<double> date(PropertyID property) const;  // seconds since 1970
    std::optional<MultiValue> multiValue(PropertyID property) const;
    // The property's raw value (null when absent or without access).
    Value value(PropertyID property) const;

    // Edits; false without access, for a read-only property or a value of the wrong kind.
    bool setText(PropertyID property, const std::string& text);
    bool setDate(PropertyID property, double secondsSince1970);
    bool setMultiValue(PropertyID property, const MultiValue& value);
    bool removeValue(PropertyID property);

    bool hasImageData() const;
    [[nodiscard]] std::optional<Value::Bytes> copyImageData(ImageFormat format = ImageFormat::OriginalSize) const;
    bool setImageData(const Value::Bytes& bytes);
    bool removeImageData();

    // The composite name (prefix, first, middle, last, suffix in the device's name
    // order); nothing when the person has no name parts.
    std::optional<std::string> compositeName() const;

    // --- inside platform/addressbook ---
    Person(std::shared_ptr<BookState> book, std::shared_ptr<PersonData> data);
    const std::shared_ptr<PersonData>& data() const { return data_; }
    const std::shared_ptr<BookState>& book() const { return book_; }
    void attach(std::shared_ptr<BookState> book);

private:
    bool edit(PropertyID property, const Value& value);
    void markChanged();
    std::shared_ptr<BookState> book_;
    std::shared_ptr<PersonData> data_;
};

}  // namespace platform::ab
