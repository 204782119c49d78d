/*
 * Fills one model per property from the address book, then keeps the models current as people
 * change. The fill builds its models without a lock and swaps them in under changeMutex_ and
 * lock_; changes that came earlier wait in pending_ and are replayed in order at that moment.
 * Later changes go straight to apply. Where both locks are needed, changeMutex_ is taken before
 * lock_, and readers take only lock_, shared.
 */
#include "app/contacts/ContactPropertyCacheManager.h"

#include "app/contacts/AttributeModel.h"
#include "app/contacts/ContactCacheDataModel.h"
#include "app/contacts/ContactPropertyCacheModel.h"
#include "app/contacts/PersonDBA.h"
#include "app/contacts/ZVAddressBookWrapper.h"
#include "platform/base/Mutex.h"
#include "platform/dispatch/Thread.h"
#include "platform/foundation/NotificationCenter.h"

namespace {

// Below the launch's own threads: nothing on the way to the first dial-pad search waits
// for the fill, and on a busy core it would slow them.
constexpr double kFillThreadPriority = 0.1;

platform::Mutex gPropertyCacheInstanceMutex;
std::shared_ptr<ContactPropertyCacheManager> gPropertyCacheInstance GUARDED_BY(gPropertyCacheInstanceMutex);

}  // namespace

std::shared_ptr<ContactPropertyCacheManager> ContactPropertyCacheManager::shareManager() {
    platform::MutexLock lock(gPropertyCacheInstanceMutex);
    if (!gPropertyCacheInstance) {
        gPropertyCacheInstance = std::make_shared<ContactPropertyCacheManager>();
        // Started here and not in the constructor, because the fill calls shared_from_this, which
        // works only once a shared_ptr owns the object.
        gPropertyCacheInstance->initWithAllSearchAttrInPersons();
    }
    return gPropertyCacheInstance;
}

void ContactPropertyCacheManager::resetForTesting() {
    std::shared_ptr<ContactPropertyCacheManager> old;
    {
        platform::MutexLock lock(gPropertyCacheInstanceMutex);
        // Moving the pointer out leaves null, so the next shareManager call makes a new manager.
        // The wait comes after the mutex is released, so that call is not held up by the old fill.
        old = std::move(gPropertyCacheInstance);
    }
    if (old) old->waitForFill();
}

ContactPropertyCacheManager::ContactPropertyCacheManager() = default;
ContactPropertyCacheManager::~ContactPropertyCacheManager() = default;

const std::vector<int32_t>& ContactPropertyCacheManager::propertys() const {
    return ContactPropertyCacheModel::cachedProperties();
}

void ContactPropertyCacheManager::initWithAllSearchAttrInPersons() {
    {
        platform::MutexLock lock(fillMutex_);
        // Counted before the thread exists, so a waitForFill called right after this method cannot
        // see 0 and return early.
        ++fillsRunning_;
    }
    auto self = shared_from_this();
    auto thread = platform::Thread::create(
        [self] {
            self->initContactsPropertyCache();
            platform::MutexLock lock(self->fillMutex_);
            --self->fillsRunning_;
            self->fillDone_.notify_all();
        },
        "property fill");
    thread->setPriority(kFillThreadPriority);
    thread->start();
}

void ContactPropertyCacheManager::initContactsPropertyCache() {
    auto book = ZVAddressBookWrapper::CreateAddressBookRefForCurrentThread();
    std::map<int32_t, std::shared_ptr<ContactPropertyCacheModel>> models;
    // Without a reference the models stay as they were, but filled_ is still set below; otherwise
    // each later change would pile up in pending_.
    const bool read = book && !propertys().empty();
    if (read) {
        auto people = PersonDBA::getAsyncAllContact(book);
        for (int32_t property : propertys())
            models[property] = ContactPropertyCacheModel::initWithPersonListAttributeName(people, property);
    }
    {
        // Changes that came during the fill were held back; they are applied now, each
        // with the person read afresh, so none is lost.
        platform::MutexLock changes(changeMutex_);
        {
            // The inner block ends before the replay because apply takes lock_ for writing itself.
            platform::WriterLock lock(lock_);
            if (read) models_ = std::move(models);
            filled_ = true;
        }
        auto pending = std::move(pending_);
        pending_.clear();
        // Replayed in order of arrival: person 12 added, then deleted, is held as (12, 0), (12, 1)
        // and ends up deleted. The thread's address-book reference is still needed here, since
        // apply reads people through it.
        for (const auto& [person, type] : pending) apply(person, type);
    }
    // Posted after both locks are released, so an observer can read the cache or report a change
    // from its callback.
    platform::NotificationCenter::defaultCenter().post(N_CONTACT_DETAIL_INIT);
    ZVAddressBookWrapper::ReleaseAddressBookForCurrentThread();
}

void ContactPropertyCacheManager::waitForFill() {
    platform::MutexLock lock(fillMutex_);
    while (fillsRunning_ > 0) lock.wait(fillDone_);
}

bool ContactPropertyCacheManager::isPersonDetailInit() const {
    platform::ReaderLock lock(lock_);
    return filled_;
}

std::optional<std::vector<ContactPropertyCacheManager::Entry>> ContactPropertyCacheManager::valuesByPropertyID(
    int32_t property) const {
    platform::ReaderLock lock(lock_);
    auto it = models_.find(property);
    // A property without a model and a model without entries give the same answer, so callers
    // cannot tell them apart.
    if (it == models_.end() || it->second->count() == 0) return std::nullopt;
    return it->second->contactPropertyValues();
}

ContactPropertyCacheManager::Models ContactPropertyCacheManager::allCachePropertyValuesDict() const {
    platform::ReaderLock lock(lock_);
    Models out;
    // Each model is copied while the lock is held, so later changes do not show in the returned
    // map.
    for (const auto& [property, model] : models_) out[property] = std::make_shared<ContactPropertyCacheModel>(*model);
    return out;
}

void ContactPropertyCacheManager::updateSearchCache(int32_t personID, int32_t type) {
    if (personID <= 0 || type < 0 || type > 2) return;
    platform::MutexLock changes(changeMutex_);
    bool filled;
    {
        platform::ReaderLock lock(lock_);
        // The flag cannot turn true between this check and the push below, because the fill sets
        // it and empties pending_ under changeMutex_, held here. A change is therefore either
        // queued before the replay or applied directly.
        filled = filled_;
    }
    if (!filled) {
        pending_.emplace_back(personID, type);
        return;
    }
    apply(personID, type);
}

void ContactPropertyCacheManager::apply(int32_t personID, int32_t type) {
    // The person is read once, before the models are locked, so readers never wait for
    // the address book.
    std::shared_ptr<ContactCacheDataModel> fresh;
    // A deletion needs only the id, so nothing is read and fresh stays null. It is also null when
    // an added or updated person is not found, and is passed on like that.
    if (type != 1) {
        fresh = PersonDBA::getConatctInfoByRecordID(personID);
        if (fresh) {
            (void)fresh->emails();
            (void)fresh->note();
            (void)fresh->createDate();
        }
    }
    platform::WriterLock lock(lock_);
    // One writer lock covers the whole loop, so a reader never sees a person changed in some
    // properties and not in others. After a fill that read nothing there are no models and the
    // loop changes nothing.
    for (int32_t property : propertys()) {
        auto it = models_.find(property);
        if (it != models_.end()) it->second->editWithPersonAttributeNameWithType(personID, property, type, fresh);
    }
}
