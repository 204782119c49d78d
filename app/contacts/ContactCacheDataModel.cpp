/*
 * One person's record: id, update time, name and phones come with the construction, while image,
 * emails, note and creation date are fetched through PersonDBA on first use and kept under mutex_.
 * The fetches run outside the mutex, so two threads may both load the same value. displayName is
 * worked out from the name, the emails and the phones in turn. The engine methods depend on the
 * phone ids: an add assigns and stores them, and the removal passes the same ids back.
 */
#include "app/contacts/ContactCacheDataModel.h"

#include <atomic>

#include "app/contacts/PersonDBA.h"
#include "app/contacts/PhoneDataModel.h"
#include "app/numbers/PhoneNumber.h"
#include "app/search/TallisEngine.h"
#include "platform/base/Mutex.h"

namespace {

// Starts at 1, so the first id handed out is 2. Advanced from the load thread and from
// every thread that runs an add command: atomic, so no two numbers share an id.
std::atomic<int32_t> gPhoneIdCounter{1};

}  // namespace

// A missing name is stored as an empty string, so fullName holds a value after construction either
// way.
ContactCacheDataModel::ContactCacheDataModel(int32_t personID, const std::optional<std::string>& fullName,
                                             int32_t lastUpdate, Phones phones)
    : personID(personID),
      lastUpdateTime(lastUpdate),
      fullName(fullName && !fullName->empty() ? *fullName : std::string()),
      phones(std::move(phones)) {}

std::shared_ptr<ContactCacheDataModel> ContactCacheDataModel::initWithPersonIDFullNameLastUpdatePhone(
    int32_t personID, const std::optional<std::string>& fullName, int32_t lastUpdate, Phones phones) {
    return std::make_shared<ContactCacheDataModel>(personID, fullName, lastUpdate, std::move(phones));
}

// The counter holds the last id handed out: at 1, fetch_add returns 1 and moves it to 2, and the
// answer is 2. Setting it to 10 for a test makes the next id 11.
int32_t ContactCacheDataModel::getCurrentPhoneId() { return gPhoneIdCounter.fetch_add(1) + 1; }

void ContactCacheDataModel::setLastPhoneIdForTesting(int32_t id) { gPhoneIdCounter.store(id); }

// Numbers are compared as written and in order, so the same two numbers swapped count as a
// difference. A null phone equals one without a number. Id, update time and normalised forms play
// no part.
bool ContactCacheDataModel::sameNameAndNumbers(const ContactCacheDataModel& other) const {
    if (fullName.value_or("") != other.fullName.value_or("") || phones.size() != other.phones.size()) return false;
    for (size_t i = 0; i < phones.size(); ++i) {
        const auto mine = phones[i] ? phones[i]->number() : std::nullopt;
        const auto theirs = other.phones[i] ? other.phones[i]->number() : std::nullopt;
        if (mine != theirs) return false;
    }
    return true;
}

// PersonDBA is asked only when there are two or more phones to choose from. The first phone is the
// answer when no main number is set or none of the phones matches it; that entry may be null, so
// callers check.
std::shared_ptr<PhoneDataModel> ContactCacheDataModel::mainPhone() const {
    if (phones.empty()) return nullptr;
    if (phones.size() == 1) return phones.front();
    auto main = PersonDBA::mainNumberByRecordID(personID);
    if (main && main->labelValue.isString() && !main->labelValue.stringValue().empty()) {
        // Compared in normalised form, so a main number written with other spacing or punctuation
        // can still find its phone.
        const std::string normalized =
            PhoneNumber::sharedInstance()->getNormalizedNumber(main->labelValue.stringValue());
        for (const auto& phone : phones)
            if (phone && phone->normalizedNumber() == normalized) return phone;
    }
    return phones.front();
}

std::optional<std::string> ContactCacheDataModel::displayName() {
    {
        // Released before the search below, because emails() takes the same mutex.
        platform::MutexLock lock(mutex_);
        if (displayName_) return displayName_;
    }
    std::optional<std::string> name = fullName;
    if (!name || name->empty()) {
        if (auto list = emails()) {
            for (const auto& email : *list) {
                // The first email with a non-empty text value wins; entries before it without one
                // are passed over.
                if (email.labelValue.isString() && !email.labelValue.stringValue().empty()) {
                    name = email.labelValue.stringValue();
                    break;
                }
            }
        }
    }
    if (!name || name->empty()) {
        if (auto phone = mainPhone(); phone && phone->number()) name = phone->number();
    }
    platform::MutexLock lock(mutex_);
    // An empty string is remembered like a real name, while no value at all makes the next call
    // search again. Setting emails later does not change a name already kept here; setDisplayName
    // with no value does.
    displayName_ = name;
    return name;
}

void ContactCacheDataModel::setDisplayName(std::optional<std::string> name) {
    platform::MutexLock lock(mutex_);
    displayName_ = std::move(name);
}

std::shared_ptr<platform::Image> ContactCacheDataModel::image() {
    // The lock lives only as long as the if statement, so the load on the next line runs without
    // it. The getters below use the same form.
    if (platform::MutexLock lock(mutex_); image_) return image_;
    auto loaded = PersonDBA::getImageByRecordID(personID);
    platform::MutexLock lock(mutex_);
    // A missing image is not remembered, so each call for a person without one asks PersonDBA
    // again.
    if (loaded) image_ = loaded;
    return loaded;
}

void ContactCacheDataModel::setImage(std::shared_ptr<platform::Image> image) {
    platform::MutexLock lock(mutex_);
    image_ = std::move(image);
}

// An empty list counts as not loaded, both here and after setEmails, so the next call fetches
// again.
std::optional<ContactCacheDataModel::Labels> ContactCacheDataModel::emails() {
    if (platform::MutexLock lock(mutex_); emails_ && !emails_->empty()) return emails_;
    auto loaded = PersonDBA::getEmailsByRecordID(personID);
    platform::MutexLock lock(mutex_);
    if (loaded && !loaded->empty()) emails_ = loaded;
    return loaded;
}

void ContactCacheDataModel::setEmails(std::optional<Labels> emails) {
    platform::MutexLock lock(mutex_);
    emails_ = std::move(emails);
}

// Always answers with a value: a person without a note gives an empty string, which is not kept
// and is looked up again next time.
std::optional<std::string> ContactCacheDataModel::note() {
    if (platform::MutexLock lock(mutex_); note_ && !note_->empty()) return note_;
    std::string loaded = PersonDBA::getNoteByRecordID(personID);
    platform::MutexLock lock(mutex_);
    if (!loaded.empty()) note_ = loaded;
    return loaded;
}

void ContactCacheDataModel::setNote(std::optional<std::string> note) {
    platform::MutexLock lock(mutex_);
    note_ = std::move(note);
}

std::optional<std::string> ContactCacheDataModel::createDate() {
    if (platform::MutexLock lock(mutex_); createDate_ && !createDate_->empty()) return createDate_;
    std::string loaded = PersonDBA::getCreateDateByRecordID(personID);
    platform::MutexLock lock(mutex_);
    if (!loaded.empty()) createDate_ = loaded;
    return loaded;
}

void ContactCacheDataModel::setCreateDate(std::optional<std::string> date) {
    platform::MutexLock lock(mutex_);
    createDate_ = std::move(date);
}

// Uses the ids the phones already carry, unlike addToEngine, which replaces them.
void ContactCacheDataModel::initNumberToEngine(TallisEngine& engine) const {
    for (const auto& phone : phones)
        if (phone) engine.initNumberToContactWithNumberWithPhoneID(personID, phone->number(), phone->phoneID());
}

void ContactCacheDataModel::addToEngine(TallisEngine& engine) {
    engine.addContactToEngineFullNameHasNumber(personID, fullName, !phones.empty());
    for (const auto& phone : phones) {
        if (!phone) continue;
        const int32_t id = getCurrentPhoneId();
        // Stored in the phone because removeToEngine has to name the same id. With the counter at
        // 5, a record of two phones gets 6 and 7.
        phone->setPhoneID(id);
        engine.addNumberToContactWithNumberWithPhoneID(personID, phone->number(), id);
    }
}

// The numbers go first, each under its stored id, then the person. Call it before addToEngine runs
// again on this record, since that overwrites the ids needed here.
void ContactCacheDataModel::removeToEngine(TallisEngine& engine) const {
    for (const auto& phone : phones)
        if (phone)
            TallisEngine::instance()->deleteNumberToContactContactIDPhoneID(phone->number(), personID,
                                                                            phone->phoneID());
    engine.deleteContactByPersonID(personID);
}
