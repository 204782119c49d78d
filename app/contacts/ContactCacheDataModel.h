#pragma once
// One cached contact: the light form the contact cache keeps for every person (id, full
// name, modification time, phones), widened on demand with the address book's full
// data. It also hands itself to the search engine, and owns the process-wide counter
// of phone ids (the first id is 2; ids are never reused).
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/foundation/LabelDataModel.h"
#include "platform/base/Mutex.h"
#include "platform/foundation/Value.h"

class PhoneDataModel;
class TallisEngine;
namespace platform {
class Image;
}

class ContactCacheDataModel {
public:
    // The list's check mark: flipped by row taps on the main thread while search threads
    // read the same shared record, so every access is atomic. Copies take the value.
    class CheckFlag {
    public:
        CheckFlag(bool value = false) : value_(value) {}
        CheckFlag(const CheckFlag& other) : value_(other.load()) {}
        CheckFlag& operator=(const CheckFlag& other) {
            store(other.load());
            return *this;
        }
        CheckFlag& operator=(bool value) {
            store(value);
            return *this;
        }
        operator bool() const { return load(); }
        bool load() const { return value_.load(std::memory_order_relaxed); }
        void store(bool value) { value_.store(value, std::memory_order_relaxed); }
        // Turns the flag over in one step and answers the new value.
        bool flip() {
            bool old = load();
            while (!value_.compare_exchange_weak(old, !old, std::memory_order_relaxed)) {}
            return !old;
        }

    private:
        std::atomic<bool> value_;
    };

    using Phones = std::vector<std::shared_ptr<PhoneDataModel>>;
    using Labels = std::vector<LabelDataModel>;

    // Every field empty (the cache-table reader fills them).
    ContactCacheDataModel() = default;
    // The name becomes "" when it is nil or empty.
    ContactCacheDataModel(int32_t personID, const std::optional<std::string>& fullName, int32_t lastUpdate,
                          Phones phones);
    static std::shared_ptr<ContactCacheDataModel> initWithPersonIDFullNameLastUpdatePhone(
        int32_t personID, const std::optional<std::string>& fullName, int32_t lastUpdate, Phones phones);

    // Advances the process-wide phone-id counter and answers its new value. Safe from
    // any thread: ids never repeat.
    static int32_t getCurrentPhoneId();
    // Sets the last id handed out (tests; ids must still never repeat in the engine).
    static void setLastPhoneIdForTesting(int32_t id);

    // Whether the other holds the same name and numbers, in the same order. The book keeps
    // modification times to the second: an edit within the second of the one before shows
    // only here.
    bool sameNameAndNumbers(const ContactCacheDataModel& other) const;
    // The phone to call: the only one, else the one matching the address book's main
    // number, else the first; none without phones.
    std::shared_ptr<PhoneDataModel> mainPhone() const;
    // The name shown: the full name, else the first e-mail with a value, else the main
    // phone's number. Computed once (an absent result is computed again).
    std::optional<std::string> displayName();
    void setDisplayName(std::optional<std::string> name);

    // Read lazily from the address book when empty; an empty answer is not kept.
    std::shared_ptr<platform::Image> image();
    void setImage(std::shared_ptr<platform::Image> image);
    std::optional<Labels> emails();
    void setEmails(std::optional<Labels> emails);
    std::optional<std::string> note();
    void setNote(std::optional<std::string> note);
    std::optional<std::string> createDate();
    void setCreateDate(std::optional<std::string> date);

    // Engine feeding (the launch load gives the engine every name at once).
    void initNumberToEngine(TallisEngine& engine) const;
    // Adds the contact, its numbers under fresh phone ids.
    void addToEngine(TallisEngine& engine);
    // Takes the numbers and the contact out again.
    void removeToEngine(TallisEngine& engine) const;

    CheckFlag isChecked = false;
    int32_t personID = 0;
    int32_t lastUpdateTime = 0;
    std::optional<std::string> fullName;
    std::optional<std::string> jobTitle;
    std::optional<std::string> birthday;
    std::optional<std::string> company;
    std::optional<std::string> nickName;
    std::optional<std::string> department;
    std::optional<std::string> number;
    Labels IMs;
    std::vector<platform::Value> localSocialProfiles;
    Phones phones;
    Labels abAddressBookPhones;
    Labels address;
    Labels URLs;
    Labels relatedNames;
    Labels dates;

private:
    mutable platform::Mutex mutex_;  // the lazily filled fields below
    std::optional<std::string> displayName_ GUARDED_BY(mutex_);
    std::optional<Labels> emails_ GUARDED_BY(mutex_);
    std::optional<std::string> note_ GUARDED_BY(mutex_);
    std::optional<std::string> createDate_ GUARDED_BY(mutex_);
    std::shared_ptr<platform::Image> image_ GUARDED_BY(mutex_);
};
