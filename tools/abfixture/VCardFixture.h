#pragma once
// Fixture address books as vCard 4 text. Each card becomes one person: N, NICKNAME, ORG
// (organisation;department), TITLE, NOTE, BDAY (--MMDD for a birthday without its year),
// TEL, EMAIL, ADR, URL, IMPP, RELATED, ANNIVERSARY, X-ABDATE, X-SOCIALPROFILE and PHOTO
// (a data: URI). An entry's label is its X-ABLABEL parameter: a standard label's name
// ("mobile", "home", "work", ...) or the user's own text; without one, the TYPE
// parameter picks a standard label.
//
// Input is outside data: a card the parser refuses, or a value that is not what its
// property needs, is reported and skipped, never half read.
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::ab {
class AddressBook;
class Person;
}  // namespace platform::ab

namespace abfixture {

// People of the vCard text, in card order; nothing (and the reason) when the text is not
// a vCard list. Cards that cannot be read are left out and named in `warnings`.
std::optional<std::vector<std::shared_ptr<platform::ab::Person>>> readPeople(
    const std::string& vcard, std::string* error = nullptr, std::vector<std::string>* warnings = nullptr);

// Adds the people of the text to the address book and saves; the count added, or
// nothing when the text or the save failed.
std::optional<size_t> importInto(platform::ab::AddressBook& book, const std::string& vcard,
                                 std::string* error = nullptr);

// The people as vCard text that readPeople reads back to the same properties.
std::string writePeople(const std::vector<std::shared_ptr<platform::ab::Person>>& people);

}  // namespace abfixture
