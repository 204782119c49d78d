/*
 * Turns vCard text into address book people and back. readPeople has belcard parse the text and
 * runs a CardReader over each card; importInto adds the resulting people to a book and saves once
 * at the end. writePeople goes the other way, building one belcard card per person and joining
 * their text. Both directions share the label table, the escaping rules and the date helpers, so a
 * change to how one side writes a value needs the matching change on the other.
 */
#include "tools/abfixture/VCardFixture.h"

#include <belcard/belcard.hpp>
#include <belcard/belcard_parser.hpp>

#include <cctype>
#include <cstdio>
#include <map>

#include "platform/addressbook/AddressBook.h"
#include "platform/foundation/Text.h"

using namespace platform::ab;
using platform::Value;

namespace abfixture {

namespace {

// Standard labels by their fixture names.
const std::map<std::string, std::string>& labelTokens() {
    // Keys are lower case because labelOf lowers a label before looking it up. fixtureLabel
    // searches the same table by value when writing, so a label added here works in both
    // directions.
    static const std::map<std::string, std::string> tokens = {
        {"home", kLabelHome},
        {"work", kLabelWork},
        {"other", kLabelOther},
        {"mobile", kPhoneMobileLabel},
        {"main", kPhoneMainLabel},
        {"iphone", kPhoneIPhoneLabel},
        {"homefax", kPhoneHomeFaxLabel},
        {"workfax", kPhoneWorkFaxLabel},
        {"pager", kPhonePagerLabel},
        {"anniversary", kPersonAnniversaryLabel},
        {"homepage", kPersonHomePageLabel},
        {"father", kPersonFatherLabel},
        {"mother", kPersonMotherLabel},
        {"spouse", kPersonSpouseLabel},
        {"friend", kPersonFriendLabel},
    };
    return tokens;
}

std::string lower(std::string text) { return platform::text::toLowerAscii(text); }

std::string stripQuotes(const std::string& text) {
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') return text.substr(1, text.size() - 2);
    return text;
}

// vCard text escapes: \\ \, \; \n.
std::string unescape(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // The character after a backslash is consumed here too, so two backslashes followed by n
        // give one backslash and a plain n. Escapes other than n or N just lose their backslash,
        // and a backslash that ends the text is kept.
        if (text[i] == '\\' && i + 1 < text.size()) {
            const char next = text[++i];
            out += (next == 'n' || next == 'N') ? '\n' : next;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Counterpart of unescape for values being written: "a;b" becomes "a\;b". Carriage returns are
// dropped, so a CRLF inside a note comes out as a single \n escape.
std::string escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\\' || c == ',' || c == ';') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c != '\r') {
            out += c;
        }
    }
    return out;
}

// Quoted every time, so that a comma, colon or semicolon in a label does not end the parameter
// value. Quotes and line breaks would break the quoting and are removed; stripQuotes takes the
// outer pair off on reading.
std::string paramText(const std::string& text) {
    std::string clean;
    for (char c : text)
        if (c != '"' && c != '\r' && c != '\n') clean += c;
    return "\"" + clean + "\"";
}

std::optional<std::string> param(const belcard::BelCardProperty& property, const std::string& name) {
    for (const auto& p : property.getParams())
        if (p && lower(p->getName()) == lower(name)) return stripQuotes(p->getValue());
    return std::nullopt;
}

// The entry's label token: X-ABLABEL, else a standard label picked by TYPE.
std::optional<std::string> labelOf(const belcard::BelCardProperty& property) {
    // A name found in the table gives the standard label; other text is kept, in its own case, as
    // the user's label. TYPE is not consulted once X-ABLABEL is present.
    if (auto label = param(property, "X-ABLABEL")) {
        auto it = labelTokens().find(lower(*label));
        return it == labelTokens().end() ? *label : it->second;
    }
    const std::string type = lower(param(property, "TYPE").value_or(""));
    if (type.empty()) return std::nullopt;
    // The order of the tests decides mixed types: "work,cell" is a mobile number, not a work one,
    // and "home,fax" is a home fax. A fax with neither home nor work gets the other label.
    const bool fax = type.find("fax") != std::string::npos;
    if (type.find("cell") != std::string::npos) return std::string(kPhoneMobileLabel);
    if (type.find("pager") != std::string::npos) return std::string(kPhonePagerLabel);
    if (type.find("home") != std::string::npos) return std::string(fax ? kPhoneHomeFaxLabel : kLabelHome);
    if (type.find("work") != std::string::npos) return std::string(fax ? kPhoneWorkFaxLabel : kLabelWork);
    return std::string(kLabelOther);
}

std::optional<std::string> fixtureLabel(const std::optional<std::string>& token) {
    if (!token) return std::nullopt;
    for (const auto& [name, value] : labelTokens())
        if (value == *token) return name;
    return token;
}

// Days from 1970-01-01 in the Gregorian calendar. Years are counted from March, so January and
// February belong to the year before and a leap day falls at the year's end; 146097 is the number
// of days in 400 years. For 1970-01-01: y 1969, era 4, yoe 369, doy 306, doe 135080, and 4 *
// 146097 + 135080 - 719468 = 0.
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    // Division truncates towards zero, so 399 is taken off negative years first to round down and
    // keep yoe within 0 to 399.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// Inverse of daysFromCivil. Day 0 gives doe 135080, yoe 369 and doy 306, so mp is 10, which
// counted from March is January; the year then moves on from 1969 to 1970.
void civilFromDays(int64_t z, int& y, unsigned& m, unsigned& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes out the leap days before dividing by 365. The last term matters on the final day of an
    // era, doe 146096: (146096 - 100 + 4 - 1) / 365 is 399, where leaving it out would give 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t yy = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp + (mp < 10 ? 3 : -9);
    y = static_cast<int>(yy + (m <= 2));
}

// "YYYYMMDD", "YYYY-MM-DD" or "--MMDD" (no year: kept in 1604) at 12:00 UTC.
std::optional<double> parseDate(const std::string& text) {
    // Characters other than digits are passed over and reading stops at T, so "1985-04-12T10:00"
    // and "19850412" both leave 19850412.
    std::string digits;
    for (char c : text) {
        if (std::isdigit(static_cast<unsigned char>(c)))
            digits += c;
        else if (c == 'T')
            break;
    }
    int year = 1604;
    // 1604 is a leap year, so "--0229" keeps its day. formatDate drops that same year again when
    // writing.
    if (platform::text::startsWith(text, "--") && digits.size() == 4) {
        digits = "1604" + digits;
    } else if (digits.size() < 8) {
        return std::nullopt;
    }
    year = std::stoi(digits.substr(0, 4));
    const int month = std::stoi(digits.substr(4, 2));
    const int day = std::stoi(digits.substr(6, 2));
    if (month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
    return static_cast<double>(daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day))) *
               86400.0 +
           43200.0;
}

// Rounds down to a whole day before 1970 as well: for -43200, noon on 1969-12-31, (-43200 - 86399)
// / 86400 truncates to -1, where plain division would give day 0.
std::string formatDate(double seconds) {
    int y;
    unsigned m, d;
    civilFromDays(static_cast<int64_t>(seconds >= 0 ? seconds / 86400 : (seconds - 86399) / 86400), y, m, d);
    char out[16];
    if (y == 1604)
        std::snprintf(out, sizeof out, "--%02u%02u", m, d);
    else
        std::snprintf(out, sizeof out, "%04d%02u%02u", y, m, d);
    return out;
}

// Moves one card into one person, keeping references to both, so they must outlive it. When read
// fails the person may already carry some fields, and readPeople drops that person. Call read
// once: multi_ is not cleared, so a second call would add its entries again.
class CardReader {
public:
    CardReader(const belcard::BelCard& card, Person& person) : card_(card), person_(person) {}

    bool read(std::string& problem) {
        if (const auto& name = card_.getName()) {
            setText(kPersonLastNameProperty, name->getFamilyName());
            setText(kPersonFirstNameProperty, name->getGivenName());
            setText(kPersonMiddleNameProperty, name->getAdditionalName());
            setText(kPersonPrefixProperty, name->getPrefixes());
            setText(kPersonSuffixProperty, name->getSuffixes());
        }
        if (!card_.getNicknames().empty()) setText(kPersonNicknameProperty, card_.getNicknames().front()->getValue());
        if (!card_.getOrganizations().empty()) {
            auto parts = platform::text::split(card_.getOrganizations().front()->getValue(), ";");
            if (!parts.empty()) setText(kPersonOrganizationProperty, parts[0]);
            if (parts.size() > 1) setText(kPersonDepartmentProperty, parts[1]);
        }
        if (!card_.getTitles().empty()) setText(kPersonJobTitleProperty, card_.getTitles().front()->getValue());
        if (!card_.getNotes().empty()) setText(kPersonNoteProperty, card_.getNotes().front()->getValue());
        if (const auto& birthday = card_.getBirthday()) {
            auto date = parseDate(birthday->getValue());
            // One bad date rejects the whole card instead of importing the person without it.
            if (!date) return fail(problem, "BDAY is not a date: " + birthday->getValue());
            person_.setDate(kPersonBirthdayProperty, *date);
        }
        addTexts(kPersonPhoneProperty, card_.getPhoneNumbers());
        addTexts(kPersonEmailProperty, card_.getEmails());
        addTexts(kPersonURLProperty, card_.getURLs());
        addTexts(kPersonRelatedNamesProperty, card_.getRelated());
        if (!readAddresses() || !readIms() || !readDatesAndProfiles(problem) || !readPhoto(problem)) {
            if (problem.empty()) problem = "unreadable entry";
            return false;
        }
        // Multi-values reach the person only after all the readers have succeeded, in one call per
        // property with the entries gathered for it.
        for (auto& [property, values] : multi_) person_.setMultiValue(property, values);
        return true;
    }

private:
    static bool fail(std::string& problem, const std::string& text) {
        problem = text;
        return false;
    }

    void setText(PropertyID property, const std::string& raw) {
        // Text that is empty after unescaping leaves the property unset, so the empty name parts
        // writePeople puts out do not come back as empty strings.
        const std::string text = unescape(raw);
        if (!text.empty()) person_.setText(property, text);
    }

    // Indexing multi_ creates the list on first use, so a property with no entries on the card is
    // never given an empty multi-value.
    template <typename List>
    void addTexts(PropertyID property, const List& list) {
        for (const auto& item : list)
            if (item) multi_[property].add(Value(unescape(item->getValue())), labelOf(*item));
    }

    bool readAddresses() {
        for (const auto& address : card_.getAddresses()) {
            if (!address) continue;
            Value::Dictionary fields;
            auto put = [&](const char* key, const std::string& raw) {
                const std::string text = unescape(raw);
                if (!text.empty()) fields[key] = Value(text);
            };
            put(kAddressStreetKey, address->getStreet());
            put(kAddressCityKey, address->getLocality());
            put(kAddressStateKey, address->getRegion());
            put(kAddressZIPKey, address->getPostalCode());
            put(kAddressCountryKey, address->getCountry());
            if (auto code = param(*address, "X-COUNTRYCODE")) fields[kAddressCountryCodeKey] = Value(*code);
            multi_[kPersonAddressProperty].add(Value(std::move(fields)), labelOf(*address));
        }
        return true;
    }

    bool readIms() {
        for (const auto& impp : card_.getImpp()) {
            if (!impp) continue;
            const std::string value = unescape(impp->getValue());
            const size_t colon = value.find(':');
            Value::Dictionary fields;
            fields[kInstantMessageUsernameKey] = Value(colon == std::string::npos ? value : value.substr(colon + 1));
            // X-SERVICE wins over the scheme. The x-im scheme, which writePeople puts on each
            // entry, says nothing about the service and so is not taken as one.
            std::optional<std::string> service = param(*impp, "X-SERVICE");
            if (!service && colon != std::string::npos && lower(value.substr(0, colon)) != "x-im")
                service = platform::text::toUpperAscii(value.substr(0, colon));
            if (service) fields[kInstantMessageServiceKey] = Value(*service);
            multi_[kPersonInstantMessageProperty].add(Value(std::move(fields)), labelOf(*impp));
        }
        return true;
    }

    bool readDatesAndProfiles(std::string& problem) {
        // ANNIVERSARY is given the standard label here; dates under X-ABDATE take theirs from
        // labelOf.
        if (const auto& anniversary = card_.getAnniversary()) {
            auto date = parseDate(anniversary->getValue());
            if (!date) return fail(problem, "ANNIVERSARY is not a date: " + anniversary->getValue());
            multi_[kPersonDateProperty].add(Value::date(*date), std::string(kPersonAnniversaryLabel));
        }
        for (const auto& property : card_.getExtendedProperties()) {
            if (!property) continue;
            const std::string name = lower(property->getName());
            if (name == "x-abdate") {
                auto date = parseDate(property->getValue());
                if (!date) return fail(problem, "X-ABDATE is not a date: " + property->getValue());
                multi_[kPersonDateProperty].add(Value::date(*date), labelOf(*property));
            } else if (name == "x-socialprofile") {
                Value::Dictionary fields{{kSocialProfileURLKey, Value(unescape(property->getValue()))}};
                if (auto service = param(*property, "X-SERVICE")) fields[kSocialProfileServiceKey] = Value(*service);
                if (auto user = param(*property, "X-USER")) fields[kSocialProfileUsernameKey] = Value(*user);
                if (auto id = param(*property, "X-USERID")) fields[kSocialProfileUserIdentifierKey] = Value(*id);
                multi_[kPersonSocialProfileProperty].add(Value(std::move(fields)), std::nullopt);
            }
        }
        return true;
    }

    bool readPhoto(std::string& problem) {
        if (card_.getPhotos().empty()) return true;
        const std::string uri = card_.getPhotos().front()->getValue();
        // The first comma ends the header, as in "data:image/png;base64,", and the rest must be
        // base64. The media type is not looked at.
        const size_t comma = uri.find(',');
        if (!platform::text::startsWith(uri, "data:") || comma == std::string::npos ||
            uri.substr(0, comma).find(";base64") == std::string::npos)
            return fail(problem, "PHOTO is not a base64 data URI");
        auto bytes = platform::text::base64Decode(uri.substr(comma + 1));
        if (!bytes || bytes->empty()) return fail(problem, "PHOTO data is not base64");
        person_.setImageData(*bytes);
        return true;
    }

    const belcard::BelCard& card_;
    Person& person_;
    std::map<PropertyID, MultiValue> multi_;
};

}  // namespace

// Line ends are brought to LF before they become CRLF, since replacing LF directly would turn CRLF
// into CR CR LF. Cards are counted from 1 and a skipped one keeps its number, so a warning gives
// the card's position in the list. error is set only when the text as a whole does not parse.
std::optional<std::vector<std::shared_ptr<Person>>> readPeople(const std::string& vcard, std::string* error,
                                                               std::vector<std::string>* warnings) {
    // Fixture files may end their lines with LF alone; the grammar wants CRLF.
    const std::string text = platform::text::replaceAll(platform::text::replaceAll(vcard, "\r\n", "\n"), "\n", "\r\n");
    auto list = belcard::BelCardParser::getInstance()->parse(text);
    if (!list) {
        if (error) *error = "not a vCard list";
        return std::nullopt;
    }
    std::vector<std::shared_ptr<Person>> people;
    size_t index = 0;
    for (const auto& card : list->getCards()) {
        ++index;
        if (!card) continue;
        auto person = Person::create();
        std::string problem;
        if (CardReader(*card, *person).read(problem)) {
            people.push_back(std::move(person));
        } else if (warnings) {
            warnings->push_back("card " + std::to_string(index) + ": " + problem);
        }
    }
    return people;
}

// On success error may still be filled, with the message of the first skipped card, so callers
// must go by the returned value and not by an empty error. The count covers people added, not
// cards in the text.
std::optional<size_t> importInto(AddressBook& book, const std::string& vcard, std::string* error) {
    std::vector<std::string> warnings;
    auto people = readPeople(vcard, error, &warnings);
    if (!people) return std::nullopt;
    for (const auto& person : *people) {
        // Saving waits until every person has been taken: a refusal reverts the book and returns
        // before save.
        if (!book.addRecord(person)) {
            if (error) *error = "the address book refused a person";
            book.revert();
            return std::nullopt;
        }
    }
    if (!book.save(error)) return std::nullopt;
    // The message can quote a value from the card, so line breaks are flattened to keep it on one
    // line.
    if (error && !warnings.empty()) *error = platform::text::replaceAll(warnings.front(), "\n", " ");
    return people->size();
}

namespace {

// Builds a belcard property of type T. The value is set as given, so the caller must escape text
// first; a label goes out as X-ABLABEL under its fixture name. With plain BelCardProperty as T,
// the caller also has to set the name.
template <typename T>
std::shared_ptr<T> property(const std::string& value, const std::optional<std::string>& label = std::nullopt) {
    auto item = belcard::BelCardGeneric::create<T>();
    item->setValue(value);
    if (auto name = fixtureLabel(label)) {
        auto p = belcard::BelCardGeneric::create<belcard::BelCardParam>();
        p->setName("X-ABLABEL");
        p->setValue(paramText(*name));
        item->addParam(p);
    }
    return item;
}

void addParam(belcard::BelCardProperty& item, const std::string& name, const std::string& value) {
    auto p = belcard::BelCardGeneric::create<belcard::BelCardParam>();
    p->setName(name);
    p->setValue(paramText(value));
    item.addParam(p);
}

std::string textOf(const Value& dictionary, const char* key) {
    return dictionary[key].isString() ? dictionary[key].stringValue() : "";
}

}  // namespace

std::string writePeople(const std::vector<std::shared_ptr<Person>>& people) {
    std::string out;
    for (const auto& person : people) {
        if (!person) continue;
        auto card = belcard::BelCardGeneric::create<belcard::BelCard>();
        // With this on, belcard takes the fields unchecked, so the escaping done here has to keep
        // the text well formed.
        card->setSkipFieldValidation(true);
        auto text = [&](PropertyID p) { return escape(person->text(p).value_or("")); };
        // vCard 4 requires FN, so it is written even when empty; CardReader takes the name from N
        // alone.
        card->setFullName(property<belcard::BelCardFullName>(escape(person->compositeName().value_or(""))));
        auto name = belcard::BelCardGeneric::create<belcard::BelCardName>();
        name->setFamilyName(text(kPersonLastNameProperty));
        name->setGivenName(text(kPersonFirstNameProperty));
        name->setAdditionalName(text(kPersonMiddleNameProperty));
        name->setPrefixes(text(kPersonPrefixProperty));
        name->setSuffixes(text(kPersonSuffixProperty));
        card->setName(name);
        if (person->text(kPersonNicknameProperty))
            card->addNickname(property<belcard::BelCardNickname>(text(kPersonNicknameProperty)));
        // The semicolon is added after escaping so that it stays a separator. A department without
        // an organisation is written as ";Sales", which keeps it in second place.
        if (person->text(kPersonOrganizationProperty) || person->text(kPersonDepartmentProperty)) {
            std::string org = text(kPersonOrganizationProperty);
            if (person->text(kPersonDepartmentProperty)) org += ";" + text(kPersonDepartmentProperty);
            card->addOrganization(property<belcard::BelCardOrganization>(org));
        }
        if (person->text(kPersonJobTitleProperty))
            card->addTitle(property<belcard::BelCardTitle>(text(kPersonJobTitleProperty)));
        if (person->text(kPersonNoteProperty)) card->addNote(property<belcard::BelCardNote>(text(kPersonNoteProperty)));
        if (auto birthday = person->date(kPersonBirthdayProperty))
            card->setBirthday(property<belcard::BelCardBirthday>(formatDate(*birthday)));

        // A person without the property gives an empty list. The plain auto return type hands back
        // a copy, so the loops do not hold a reference into the temporary MultiValue.
        auto entries = [&](PropertyID p) { return person->multiValue(p).value_or(MultiValue()).entries(); };
        for (const auto& e : entries(kPersonPhoneProperty))
            if (e.value.isString())
                card->addPhoneNumber(property<belcard::BelCardPhoneNumber>(escape(e.value.stringValue()), e.label));
        for (const auto& e : entries(kPersonEmailProperty))
            if (e.value.isString())
                card->addEmail(property<belcard::BelCardEmail>(escape(e.value.stringValue()), e.label));
        for (const auto& e : entries(kPersonURLProperty))
            if (e.value.isString()) card->addURL(property<belcard::BelCardURL>(escape(e.value.stringValue()), e.label));
        for (const auto& e : entries(kPersonRelatedNamesProperty))
            if (e.value.isString())
                card->addRelated(property<belcard::BelCardRelated>(escape(e.value.stringValue()), e.label));
        for (const auto& e : entries(kPersonAddressProperty)) {
            if (!e.value.isDictionary()) continue;
            auto address = belcard::BelCardGeneric::create<belcard::BelCardAddress>();
            address->setStreet(escape(textOf(e.value, kAddressStreetKey)));
            address->setLocality(escape(textOf(e.value, kAddressCityKey)));
            address->setRegion(escape(textOf(e.value, kAddressStateKey)));
            address->setPostalCode(escape(textOf(e.value, kAddressZIPKey)));
            address->setCountry(escape(textOf(e.value, kAddressCountryKey)));
            if (auto label = fixtureLabel(e.label)) addParam(*address, "X-ABLABEL", *label);
            if (e.value[kAddressCountryCodeKey].isString())
                addParam(*address, "X-COUNTRYCODE", e.value[kAddressCountryCodeKey].stringValue());
            card->addAddress(address);
        }
        for (const auto& e : entries(kPersonInstantMessageProperty)) {
            if (!e.value.isDictionary()) continue;
            // The scheme is a fixed filler that readIms strips again; the service goes into
            // X-SERVICE, which keeps its case.
            auto impp =
                property<belcard::BelCardImpp>("x-im:" + escape(textOf(e.value, kInstantMessageUsernameKey)), e.label);
            if (e.value[kInstantMessageServiceKey].isString())
                addParam(*impp, "X-SERVICE", e.value[kInstantMessageServiceKey].stringValue());
            card->addImpp(impp);
        }
        for (const auto& e : entries(kPersonDateProperty)) {
            if (!e.value.isDate()) continue;
            // A vCard holds one ANNIVERSARY, so the first date with that label takes it and
            // further ones go out as X-ABDATE labelled "anniversary".
            if (e.label == std::optional<std::string>(kPersonAnniversaryLabel) && !card->getAnniversary()) {
                card->setAnniversary(property<belcard::BelCardAnniversary>(formatDate(e.value.dateValue())));
                continue;
            }
            auto date = property<belcard::BelCardProperty>(formatDate(e.value.dateValue()), e.label);
            date->setName("X-ABDATE");
            card->addExtendedProperty(date);
        }
        for (const auto& e : entries(kPersonSocialProfileProperty)) {
            if (!e.value.isDictionary()) continue;
            auto profile = property<belcard::BelCardProperty>(escape(textOf(e.value, kSocialProfileURLKey)));
            profile->setName("X-SOCIALPROFILE");
            if (e.value[kSocialProfileServiceKey].isString())
                addParam(*profile, "X-SERVICE", e.value[kSocialProfileServiceKey].stringValue());
            if (e.value[kSocialProfileUsernameKey].isString())
                addParam(*profile, "X-USER", e.value[kSocialProfileUsernameKey].stringValue());
            if (e.value[kSocialProfileUserIdentifierKey].isString())
                addParam(*profile, "X-USERID", e.value[kSocialProfileUserIdentifierKey].stringValue());
            card->addExtendedProperty(profile);
        }
        // readPhoto accepts a photo only with the "data:" start, the ";base64" marker and the
        // comma that this prefix supplies.
        if (auto photo = person->copyImageData())
            card->addPhoto(property<belcard::BelCardPhoto>("data:image/png;base64," +
                                                           platform::text::base64Encode(photo->data(), photo->size())));
        out += card->toFoldedString();
    }
    return out;
}

}  // namespace abfixture
