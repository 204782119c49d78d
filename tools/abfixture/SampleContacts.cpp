/*
 * Fills an address book with random people, one saved record at a time. makeContact draws a letter
 * and a number for the name and hands both to createContactUsercontact, which builds the person
 * field by field, adds it to the book and saves. The random values come through draw from the one
 * generator the object holds, so adding or removing a draw changes what a given seed produces from
 * there on.
 */
#include "tools/abfixture/SampleContacts.h"

#include <cstdio>

#include "platform/addressbook/AddressBook.h"
#include "platform/foundation/Value.h"

namespace ab = platform::ab;
using platform::Value;

namespace abfixture {

SampleContacts::SampleContacts(uint32_t seed) : random_(seed) {}

// The span must be above zero, since it is the divisor. draw(1000, 500) takes a remainder of 0 to
// 999 and so gives 500 to 1499.
int64_t SampleContacts::draw(int64_t span, int64_t low) {
    return static_cast<int64_t>(random_() % static_cast<uint64_t>(span)) + low;
}

std::string SampleContacts::switchLabel() {
    switch (draw(3, 0)) {
    case 0: return ab::kLabelWork;
    case 1: return ab::kLabelHome;
    default: return ab::kLabelOther;
    }
}

// A count of zero or less adds nobody. Names are not checked against earlier ones, so two people
// can share one. A person that fails is not counted, and the loop goes on to the next.
size_t SampleContacts::makeContact(ab::AddressBook& book, int count) {
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    size_t saved = 0;
    for (int i = 0; i < count; ++i) {
        const std::string letter(1, kAlphabet[draw(25, 0)]);  // "Z" is never drawn
        const std::string name = letter + std::to_string(draw(1000, 1));
        if (createContactUsercontact(book, name, letter)) ++saved;
        std::printf("i====%d\n", i);
    }
    return saved;
}

bool SampleContacts::createContactUsercontact(ab::AddressBook& book, const std::string& name,
                                              const std::string& letter) {
    auto person = ab::Person::create();
    auto single = [&](const std::string& label, Value value) {
        ab::MultiValue values;
        values.add(std::move(value), label);
        return values;
    };
    auto number = [&](int64_t span, int64_t low) { return std::to_string(draw(span, low)); };
    bool ok = person->setText(ab::kPersonFirstNameProperty, name);
    // Each setter stands before "&& ok" so that it still runs after an earlier one has failed; the
    // other way round, the first failure would skip the remaining fields and their draws.
    ok = person->setText(ab::kPersonLastNameProperty, number(1000, 500) + letter) && ok;
    // Seconds from 1000000 to 10999999, which formatDate in VCardFixture.cpp writes as 19700112 to
    // 19700508.
    ok = person->setDate(ab::kPersonBirthdayProperty, static_cast<double>(draw(10000000, 1000000))) && ok;
    ok = person->setText(ab::kPersonNicknameProperty, name) && ok;
    ok = person->setText(ab::kPersonNoteProperty, name) && ok;
    ok = person->setText(ab::kPersonJobTitleProperty, number(105067, 10000)) && ok;
    ok = person->setText(ab::kPersonOrganizationProperty, number(10506, 1000)) && ok;
    ok = person->setText(ab::kPersonDepartmentProperty, number(1050570, 100000)) && ok;
    ok = person->setText(ab::kPersonDepartmentProperty, number(10506700, 1000000)) && ok;
    ok = person->setMultiValue(ab::kPersonPhoneProperty, single(switchLabel(), Value(number(10000000, 1000000)))) && ok;
    ok = person->setMultiValue(ab::kPersonEmailProperty,
                               single(switchLabel(), Value(number(100000, 10000) + "@example.com"))) &&
         ok;
    ok = person->setMultiValue(
             ab::kPersonDateProperty,
             single(ab::kPersonAnniversaryLabel, Value::date(static_cast<double>(draw(10000000, 1000000))))) &&
         ok;
    ok = person->setMultiValue(ab::kPersonURLProperty,
                               single(switchLabel(), Value("https://www.example.com/" + number(10000, 1000)))) &&
         ok;
    Value::Dictionary im{
        {ab::kInstantMessageUsernameKey, Value(number(1000000, 100000) + "@" + number(500, 100) + ".com")},
        {ab::kInstantMessageServiceKey, Value("MSN")}};
    ok = person->setMultiValue(ab::kPersonInstantMessageProperty, single(switchLabel(), Value(im))) && ok;
    Value::Dictionary address{{ab::kAddressStreetKey, Value(number(1000000, 100000))},
                              {ab::kAddressCityKey, Value(number(400, 200))},
                              {ab::kAddressStateKey, Value(number(200, 100))},
                              {ab::kAddressZIPKey, Value(number(10000000, 100000))},
                              {ab::kAddressCountryKey, Value("中国")},
                              {ab::kAddressCountryCodeKey, Value("+86")}};
    ok = person->setMultiValue(ab::kPersonAddressProperty, single(switchLabel(), Value(address))) && ok;
    // A refused field is reported but does not stop the person from being added.
    if (!ok) std::fprintf(stderr, "error while creating..\n");

    if (!book.addRecord(person)) {
        std::fprintf(stderr, "ABAddressBookAddRecord %s\n", name.c_str());
        return false;
    }
    std::string error;
    if (!book.save(&error)) {
        std::fprintf(stderr, "ABAddressBookSave %s\n", error.c_str());
        book.revert();
        return false;
    }
    return true;
}

}  // namespace abfixture
