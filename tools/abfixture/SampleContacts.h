#pragma once
// Generated sample people for filling a development address book: each with a name, a
// birthday, nickname, note, job, organisation and department, and one phone, e-mail,
// date, web address, instant-messaging entry and postal address under random standard
// labels. Kept out of the product: it writes into whatever address book it is given.
#include <cstdint>
#include <memory>
#include <random>
#include <string>

namespace platform::ab {
class AddressBook;
}

namespace abfixture {

class SampleContacts {
public:
    // Draws from the given seed, so that a fixture can be made again.
    explicit SampleContacts(uint32_t seed = std::random_device{}());

    // Adds `count` people named a capital letter "A" to "Y" followed by a number 1 to
    // 1000, each saved at once. Answers how many were saved.
    size_t makeContact(platform::ab::AddressBook& book, int count);
    // Adds one person with the given first name; the last name ends with the letter.
    bool createContactUsercontact(platform::ab::AddressBook& book, const std::string& name, const std::string& letter);
    // Work, home or other, at random.
    std::string switchLabel();

private:
    // A number from `low` to `low + span - 1`.
    int64_t draw(int64_t span, int64_t low);
    std::mt19937 random_;
};

}  // namespace abfixture
