#pragma once
// The numbers to which no dial rule is applied: one shared list, kept in user defaults
// under EXCLUDED_MEMBERS_FOR_IP_RULES in the order the numbers were added (a number added
// twice is kept twice). Numbers are stored, tested and removed by their comparison key,
// the normalised form of their dialable characters. At creation an older list, the keys of
// the documents folder's excludedFromSmartDialList.plist, is taken over once when nothing
// is stored. Any thread.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/foundation/UserDefaultsCatalogue.h"

class ContactCacheDataModel;

class IPExcudeNumberModelManager {
public:
    static constexpr const UserDefaultsKeyList& kExcludedMembersKey = UserDefaultsCatalogue::kExcludedMembersForIpRules;
    static constexpr const char* kOldListFileName = "excludedFromSmartDialList.plist";

    static IPExcudeNumberModelManager& sharedManager();

    // Appends each number's key in order and persists; an empty input changes nothing.
    void addItemsToExcludedList(const std::vector<std::string>& numbers);
    // Removes every entry with the number's key, then persists (also when none matched).
    void removeItemFromExcludedList(const std::string& number);
    bool isThisNumberExcludedFromSmartDial(const std::string& number) const;
    // The stored list; nothing until a number was added or a list was stored.
    std::optional<std::vector<std::string>> getExcludedFromSmartDialPersonList() const;
    // The cached contacts, in cache order, that have at least one number not excluded.
    std::vector<std::shared_ptr<ContactCacheDataModel>> getPersonListThatIsNotInExcludedList() const;
    void persistExcludedMembers();

    // The form every number is stored and compared in.
    static std::string comparisonKey(const std::string& number);

    // Reads the stored list (or the older file) again, as at creation (tests).
    void resetForTesting();

private:
    IPExcudeNumberModelManager();
    void prepareExcludeList();
};
