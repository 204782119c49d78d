#pragma once
// The favourites store: the person ids of table `favorite` in data.sqlite, oldest first.
// Every step runs on the foreground connection; ids are bound, never written into SQL.
// A write counts only when its statement ran to completion.
#include <cstdint>
#include <optional>
#include <vector>

class FavoritesDBA {
public:
    // Ids by createTime, oldest first; nothing when the database or the statement fails.
    [[nodiscard]] static std::optional<std::vector<int32_t>> getFavoriteList();
    // NO for an id of 0 or below without touching the database.
    static bool isExistFavorite(int32_t personID);
    // NO for an id of 0 or below, a person who is a favourite already, or a failed write.
    [[nodiscard]] static bool addFavoriteByRecordId(int32_t personID);
    // NO for an id of 0 or below, a person who is not a favourite, or a failed write.
    [[nodiscard]] static bool removeFavoriteByRecordId(int32_t personID);
};
