/*
 * Joins the stored favourite ids with the contact cache and announces writes that succeeded.
 * Changes go through FavoritesDBA, whose result decides whether a notification is posted. The
 * array forms reuse the single forms with their notification turned off and post one change at the
 * end. Reading can also write: getFavoriteList drops the rows of people confirmed gone.
 */
#include "app/contacts/Favorites.h"

#include "app/contacts/AddressBookAccessUtility.h"
#include "app/contacts/ContactCacheDataManager.h"
#include "app/contacts/ContactCacheDataModel.h"
#include "app/contacts/FavoriteDataModel.h"
#include "app/contacts/FavoritesDBA.h"
#include "app/contacts/PersonDBA.h"
#include "platform/foundation/NotificationCenter.h"

namespace {

void postChanged() { platform::NotificationCenter::defaultCenter().post(N_FAVORITE_DATA_CHANGED); }

// A favourite missing from the cache is pruned only when its person is known to be gone:
// before the cache has loaded, or while the address book cannot be read, a missing
// record says nothing.
bool confirmedDeleted(int32_t personID) {
    if (!ContactCacheDataManager::isEngineInited()) return false;
    if (!AddressBookAccessUtility::isAccessible()) return false;
    return !PersonDBA::isExistsPerson(personID);
}

}  // namespace

std::optional<Favorites::List> Favorites::getFavoriteList() {
    auto ids = FavoritesDBA::getFavoriteList();
    // An unreadable store is reported as nothing, which callers can tell from an empty list of
    // favourites.
    if (!ids) return std::nullopt;
    auto cache = ContactCacheDataManager::instance();
    List list;
    // The ids are already in memory, so removing a row inside the loop does not disturb the
    // iteration.
    for (int32_t id : *ids) {
        auto record = cache->contactCacheItem(id);
        if (!record) {
            // Notifying here would call observers in the middle of a load, and one that reloads
            // the favourites would enter this method again.
            if (confirmedDeleted(id))
                (void)removeFavoriteByRecordIdIsNotify(id,
                                                       false);  // the person is gone; a row left behind names nobody
            continue;
        }
        auto favorite = std::make_shared<FavoriteDataModel>();
        favorite->setPersonID(id);
        favorite->setPersonName(record->displayName());
        favorite->setPhotoData(record->image());
        favorite->setMainPhone(record->mainPhone());
        list.push_back(std::move(favorite));
    }
    return list;
}

bool Favorites::addFavoriteByRecordId(int32_t personID) { return addFavoriteByRecordIdIsArray(personID, false); }

bool Favorites::addFavoriteByRecordIdIsArray(int32_t personID, bool isArray) {
    const bool added = FavoritesDBA::addFavoriteByRecordId(personID);
    if (added && !isArray) postChanged();
    return added;
}

bool Favorites::removeFavoriteByRecordId(int32_t personID) { return removeFavoriteByRecordIdIsNotify(personID, true); }

bool Favorites::removeFavoriteByRecordIdIsNotify(int32_t personID, bool notify) {
    const bool removed = FavoritesDBA::removeFavoriteByRecordId(personID);
    // Nothing is posted when the person was not a favourite or the delete failed.
    if (removed && notify) {
        platform::Value::Dictionary info;
        info[KEY_FAVORITE_DElETE_PERSON_ID] = platform::Value(static_cast<int64_t>(personID));
        platform::NotificationCenter::defaultCenter().post(N_FAVORITE_DATA_DELETE_ID, nullptr, platform::Value(info));
    }
    return removed;
}

bool Favorites::isExistFavorite(int32_t personID) { return FavoritesDBA::isExistFavorite(personID); }

bool Favorites::addFavoriteByRecordIdArray(const std::vector<int32_t>& personIDs) {
    if (personIDs.empty()) return false;
    bool any = false;
    // The call stands to the left of || so that it runs for each id; with any first, one success
    // would skip the remaining adds.
    for (int32_t id : personIDs) any = addFavoriteByRecordIdIsArray(id, true) || any;
    if (any) postChanged();
    return any;
}

bool Favorites::removeFavoriteByRecordIdArray(const std::vector<int32_t>& personIDs) {
    if (personIDs.empty()) return false;
    bool any = false;
    for (int32_t id : personIDs) any = removeFavoriteByRecordIdIsNotify(id, false) || any;
    // A batch removal posts the general change, which carries no ids, instead of one deletion
    // notice per person.
    if (any) postChanged();
    return any;
}
