#pragma once
// The favourites as pages and commands use them: changes through the store, announced
// on the calling thread (no object), and the stored ids turned into display records
// from the contact cache.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class FavoriteDataModel;

inline constexpr const char* N_FAVORITE_DATA_CHANGED = "N_FAVORITE_DATA_CHANGED";
inline constexpr const char* N_FAVORITE_DATA_DELETE_ID = "N_FAVORITE_DATA_DELETE_ID";
inline constexpr const char* KEY_FAVORITE_DElETE_PERSON_ID = "KEY_FAVORITE_DElETE_PERSON_ID";

class Favorites {
public:
    using List = std::vector<std::shared_ptr<FavoriteDataModel>>;

    // The favourites in stored order, each with its cached name, main phone and photo;
    // nothing when the store cannot be read. A favourite not in the cache is left out,
    // and removed from the store (silently) only when the cache has loaded, the address
    // book may be read and it confirms the person is gone.
    [[nodiscard]] static std::optional<List> getFavoriteList();

    // Posts N_FAVORITE_DATA_CHANGED after an add, unless part of an array.
    [[nodiscard]] static bool addFavoriteByRecordId(int32_t personID);
    [[nodiscard]] static bool addFavoriteByRecordIdIsArray(int32_t personID, bool isArray);
    // Posts N_FAVORITE_DATA_DELETE_ID {KEY_FAVORITE_DElETE_PERSON_ID: id} after a removal
    // when asked to notify.
    [[nodiscard]] static bool removeFavoriteByRecordId(int32_t personID);
    [[nodiscard]] static bool removeFavoriteByRecordIdIsNotify(int32_t personID, bool notify);
    static bool isExistFavorite(int32_t personID);
    // Each id in turn; one N_FAVORITE_DATA_CHANGED at the end when any changed. NO for an
    // empty list or when none changed.
    [[nodiscard]] static bool addFavoriteByRecordIdArray(const std::vector<int32_t>& personIDs);
    [[nodiscard]] static bool removeFavoriteByRecordIdArray(const std::vector<int32_t>& personIDs);
};
