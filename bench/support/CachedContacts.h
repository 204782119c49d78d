#pragma once
// What the contact-page benchmarks share: a new device folder with contact access granted
// and a contact cache filled straight with the synthetic people (ids 1 … n).
#include <functional>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "app/contacts/ContactCacheDataManager.h"
#include "app/contacts/ContactCacheDataModel.h"
#include "app/contacts/PhoneDataModel.h"
#include "app/contacts/ZVAddressBookWrapper.h"
#include "app/foundation/UserDefaultsManager.h"
#include "bench/support/SyntheticBook.h"
#include "platform/addressbook/AddressBook.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/UserDefaults.h"

namespace bench {

// A new device folder as home (remove it with takeDownContactDevice), empty caches and
// address book, contact access granted.
inline std::string startContactDevice(const std::string& label) {
    namespace ab = platform::ab;
    const std::string home = makeTempHome(label);
    ContactCacheDataManager::resetForTesting();
    ZVAddressBookWrapper::resetForTesting();
    ab::AddressBookDevice::reset();
    platform::UserDefaults::resetAll();
    platform::Device::setHomeDirectory(home);
    ab::AddressBookDevice::setAuthorizationStatus(ab::AuthorizationStatus::Authorized);
    UserDefaultsManager::setObjectForKey(platform::Value(true), "CONTACT_ACCESSIBILITY");
    return home;
}

inline void takeDownContactDevice(const std::string& home) {
    ContactCacheDataManager::resetForTesting();
    ZVAddressBookWrapper::resetForTesting();
    platform::Files::remove(home);
}

// Adds people 1 … count, one number each, to the contact cache; `each` sees person i's record.
inline void fillContactCache(
    int count, const std::function<void(int i, const std::shared_ptr<ContactCacheDataModel>&)>& each = {}) {
    auto cache = ContactCacheDataManager::instance();
    for (int i = 0; i < count; ++i) {
        ContactCacheDataModel::Phones phones{std::make_shared<PhoneDataModel>(personNumber(i, 0))};
        auto record = ContactCacheDataModel::initWithPersonIDFullNameLastUpdatePhone(i + 1, personName(i), 0, phones);
        cache->addItemByID(record);
        if (each) each(i, record);
    }
}

// Runs the benchmarks named on the command line, then `takeDown`: the device is taken
// down before the process exits, while the contact engine's queues still have their threads.
inline int runThenTakeDown(int argc, char** argv, const std::function<void()>& takeDown) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    takeDown();
    return 0;
}

}  // namespace bench
