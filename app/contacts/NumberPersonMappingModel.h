#pragma once
// Which contact owns a number: a map from the normalised form of every cached number to
// its person, filled by the start-up load and kept current by the change commands, with
// the search engine's number index (matching on the last digits) behind it. A number
// registered again names the later person. Safe from any thread.
#include <cstdint>
#include <optional>
#include <string>

class ContactCacheDataModel;

class NumberPersonMappingModel {
public:
    using Number = std::optional<std::string>;

    // The person from the map, else from the engine; −1 when neither knows the number.
    static int32_t queryContactIDByNumber(const Number& number);
    // The person from the map only; −1 when absent.
    static int32_t getCachePersonIDByNumber(const Number& number);
    // Stores the person under the key text as given (not normalised again).
    static void setPersonID(int32_t personID, const std::string& key);
    // Every phone of the contact under its normalised form.
    static void setContactNumberMapping(const ContactCacheDataModel& contact);
    // Removes the entry of the key, whoever it names.
    static void removePersonIDForNumber(const std::string& key);
    // After the normalisation settings changed: every entry whose number is known is
    // keyed anew by that number's fresh normalised form (an entry registered through
    // setPersonID alone by its key's). Where two entries meet, the later registered wins.
    static void refreshLocalCache();

    // After the cached phones were renormalised: refreshLocalCache, then every cached
    // phone whose fresh form has no entry (two phones that shared an old key) is added.
    static void rebuildFromCache();

    // Empties the map. For tests and for a start that shows no contact.
    static void clear();
    // Moves with every change of the map, so that an answer kept from it can tell it is stale.
    static uint64_t revision();
};
