// The call-back service contact: the service's numbers kept as one address-book person
// that the application made itself (its record id stored). A user's contact that happens
// to hold one of the numbers is never changed.
#include <algorithm>
#include <iostream>

#include "app/contacts/AddressBookAccessUtility.h"
#include "app/foundation/UserDefaultsCatalogue.h"
#include "platform/base/Log.h"
#include "app/contacts/ContactCacheDataManager.h"
#include "app/contacts/NumberPersonMappingModel.h"
#include "app/contacts/PersonDBA.h"
#include "app/contacts/ZVAddressBookWrapper.h"
#include "app/voip/VoipUtils.h"
#include "platform/addressbook/ABPerson.h"
#include "platform/addressbook/AddressBook.h"
#include "platform/foundation/Value.h"

namespace ab = platform::ab;

namespace {

// Creates the contact, finds it again later and brings it back in line with the built-in or
// downloaded numbers. ownPerson decides which record may be changed, phoneList builds its numbers,
// and saveAndSync ends each change by saving the book, storing the record id and refreshing the
// contact cache. Two stored values steer this: the id finds the record, and the saved flag,
// written after a successful add, keeps the check and the update from creating a missing contact
// again. The address book is fetched for the current thread in each call and not kept here.
constexpr const UserDefaultsKeyBool& kSavedKey = UserDefaultsCatalogue::kVoipBackCallNameSaved;
constexpr const UserDefaultsKeyLong& kRecordKey = UserDefaultsCatalogue::kVoipBackCallPersonId;
constexpr const char* kName = "V Zuvi免费电话";
constexpr const char* kNote = "这是Zuvi免费电话专线号码，请勿删除 :)";

bool isDigitString(const std::string& s) {
    // The character range is compared directly, so only the ASCII digits pass: "4006518200" is
    // accepted, while an empty text, a "+" prefix, a space or a text of 21 digits is refused.
    return !s.empty() && s.size() <= 20 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool isOurs(const std::shared_ptr<ab::Person>& person) {
    if (!person) return false;
    if (UserDefaultsCatalogue::isStored(kRecordKey) && UserDefaultsCatalogue::read(kRecordKey) == person->recordID())
        return true;
    // Without a matching id, both the name and the note must equal the application's own texts.
    // One alone is not enough, since a person found by number may be the user's.
    return person->text(ab::kPersonFirstNameProperty) == std::string(kName) &&
           person->text(ab::kPersonNoteProperty) == std::string(kNote);
}

// The application's own service contact, or none.
std::shared_ptr<ab::Person> ownPerson(const ABAddressBookRef& book) {
    if (!book) return nullptr;
    // The stored id is tried first. The search by number is the fallback for an id that was never
    // stored or no longer finds a record, and its result has to pass isOurs.
    if (UserDefaultsCatalogue::isStored(kRecordKey)) {
        auto person = book->personWithRecordID(static_cast<ab::RecordID>(UserDefaultsCatalogue::read(kRecordKey)));
        if (person) return person;
    }
    int32_t id = NumberPersonMappingModel::queryContactIDByNumber(VoipUtils::serviceNumbers().front());
    if (id <= 0) return nullptr;
    auto person = book->personWithRecordID(id);
    return isOurs(person) ? person : nullptr;
}

ab::MultiValue phoneList(const std::string& main, const std::vector<std::string>& others) {
    ab::MultiValue phones;
    phones.add(platform::Value(main), std::string(ab::kPhoneMainLabel));
    for (const auto& n : others) phones.add(platform::Value(n), std::string(ab::kLabelOther));
    return phones;
}

// Expects the person to be in the book already, with its changes set. The result tells whether the
// book was saved; a person for which no cache model can be built still counts as a success.
bool saveAndSync(const ABAddressBookRef& book, const std::shared_ptr<ab::Person>& person) {
    std::string error;
    if (!book->save(&error)) {
        platform::logLine(platform::LogLevel::Warning, std::string("Contact not saved: ") + error);
        return false;
    }
    // Written after the save, so a failed save leaves the earlier id in place.
    UserDefaultsCatalogue::write(kRecordKey, static_cast<int64_t>(person->recordID()));
    if (auto record = PersonDBA::contactCacheDataModelByRecord(person))
        ContactCacheDataManager::instance()->addItemByID(record);
    return true;
}

}  // namespace

const std::vector<std::string>& VoipUtils::serviceNumbers() {
    static const std::vector<std::string> numbers = {"4006518200",  "4006518201",  "4006518202",  "4006518203",
                                                     "04006518200", "04006518201", "04006518202", "04006518203"};
    return numbers;
}

bool VoipUtils::addVoipBackCallNumberToAddressBookWithNumbers(const std::optional<std::vector<std::string>>& numbers) {
    auto book = ZVAddressBookWrapper::RetrieveAddressBookRefForCurrentThread();
    if (!book) return false;
    const auto& builtIn = serviceNumbers();
    // An absent list and an empty one both mean the built-in numbers. The first built-in number is
    // left out here because phoneList receives it separately as the main number.
    std::vector<std::string> others =
        numbers && !numbers->empty() ? *numbers : std::vector<std::string>(builtIn.begin() + 1, builtIn.end());
    auto person = ab::Person::create();
    person->setText(ab::kPersonFirstNameProperty, kName);
    person->setMultiValue(ab::kPersonPhoneProperty, phoneList(builtIn.front(), others));
    person->setText(ab::kPersonNoteProperty, kNote);
    if (!book->addRecord(person) || !saveAndSync(book, person)) return false;
    // Reached only when the record was added and saved. After a failure the flag keeps its value,
    // so a first attempt that failed can be repeated by checkBackCallNumberPerson.
    UserDefaultsCatalogue::write(kSavedKey, true);
    return true;
}

bool VoipUtils::addVoipBackCallNumberToAddressBook() {
    return addVoipBackCallNumberToAddressBookWithNumbers(std::nullopt);
}

void VoipUtils::checkBackCallNumberPerson() {
    auto book = ZVAddressBookWrapper::RetrieveAddressBookRefForCurrentThread();
    if (!book) return;
    auto person = ownPerson(book);
    if (!person) {
        // Best effort: tried again at the next check.
        if (!UserDefaultsCatalogue::read(kSavedKey)) (void)addVoipBackCallNumberToAddressBookWithNumbers(std::nullopt);
        return;
    }
    const auto& builtIn = serviceNumbers();
    if (person->compositeName() != std::string(kName)) {
        // The composite name is put together from several parts. Setting the first name alone
        // would leave, for example, an added last name in it, and the comparison above would fail
        // again at the next check.
        for (auto p : {ab::kPersonLastNameProperty, ab::kPersonMiddleNameProperty, ab::kPersonPrefixProperty,
                       ab::kPersonSuffixProperty})
            person->removeValue(p);
        person->setText(ab::kPersonFirstNameProperty, kName);
        person->setText(ab::kPersonNoteProperty, kNote);
        saveAndSync(book, person);
    }
    // One number stands for the whole list: if the mapping cache knows nobody for "04006518200",
    // the phone property is replaced with all eight built-in numbers.
    if (NumberPersonMappingModel::getCachePersonIDByNumber("0" + builtIn.front()) < 0) {
        person->setMultiValue(ab::kPersonPhoneProperty,
                              phoneList(builtIn.front(), std::vector<std::string>(builtIn.begin() + 1, builtIn.end())));
        saveAndSync(book, person);
    }
}

bool VoipUtils::updateBackCallNumberPerson(const std::vector<std::string>& numbers) {
    // Downloaded: every entry must be a plain digit string, or nothing changes.
    if (numbers.empty() || !std::all_of(numbers.begin(), numbers.end(), isDigitString)) {
        platform::logLine(platform::LogLevel::Warning, std::string("service numbers refused: not digit strings"));
        return false;
    }
    auto book = ZVAddressBookWrapper::RetrieveAddressBookRefForCurrentThread();
    if (!book) return false;
    auto person = ownPerson(book);
    if (!person) {
        // The contact was saved once and is gone now, so it is not created again.
        if (UserDefaultsCatalogue::read(kSavedKey)) return false;
        return addVoipBackCallNumberToAddressBookWithNumbers(numbers);
    }
    const std::string& main = serviceNumbers().front();
    std::vector<std::string> others;
    // The main number is put first by phoneList, so it is dropped from the rest. For 4006518200
    // and 4006518203 the contact gets the first as main and the second as other; numbers it held
    // before are replaced.
    for (const auto& n : numbers)
        if (n != main) others.push_back(n);
    person->setMultiValue(ab::kPersonPhoneProperty, phoneList(main, others));
    return saveAndSync(book, person);
}
