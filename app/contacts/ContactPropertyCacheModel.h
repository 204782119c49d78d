#pragma once
// The cached values of one searchable property: the entries in the order they were
// added, and each person's entry by the key "<person id>_<property id>". At most one
// entry per person: an add or update for a person already present replaces that entry in
// its place. Not locked: the property cache manager guards its models.
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class AttributeModel;
class ContactCacheDataModel;

class ContactPropertyCacheModel {
public:
    using Entry = std::shared_ptr<const AttributeModel>;
    using Record = std::shared_ptr<ContactCacheDataModel>;

    ContactPropertyCacheModel() = default;
    ContactPropertyCacheModel(const ContactPropertyCacheModel& other);
    ContactPropertyCacheModel& operator=(const ContactPropertyCacheModel&) = delete;

    // A model for the property, with an entry for each record in which it is present.
    static std::shared_ptr<ContactPropertyCacheModel> initWithPersonListAttributeName(const std::vector<Record>& people,
                                                                                      int32_t property);

    // The twelve properties the cache knows, in the order the fill and changes visit them.
    static const std::vector<int32_t>& cachedProperties();
    static bool isCachedProperty(int32_t property);
    // "<person id>_<property id>".
    static std::string key(int32_t personID, int32_t property);
    // The record's value of the property; none when absent or empty (no text, no entries).
    static std::shared_ptr<const AttributeModel> presentValue(ContactCacheDataModel& record, int32_t property);
    // The record's value whatever it holds (an absent one as empty).
    static std::shared_ptr<const AttributeModel> anyValue(ContactCacheDataModel& record, int32_t property);

    // One person's change for this property: 0 added, 1 deleted, 2 updated; the record is
    // the person's fresh full record (none when it can no longer be read).
    void editWithPersonAttributeNameWithType(int32_t personID, int32_t property, int32_t type, const Record& fresh);
    // Only a present value is added; an entry already there is replaced.
    void addCacheItemAttributeName(const Record& record, int32_t property);
    // Replaces or adds the record's value, also when it is now empty.
    void updateCacheItemAttributeName(const Record& record, int32_t property);
    void deleteCacheItemAttributeName(int32_t personID, int32_t property);

    // Copies: the entries in order, and by key.
    std::vector<Entry> contactPropertyValues() const;
    std::unordered_map<std::string, Entry> contactPopertyMapValueDict() const;
    size_t count() const { return values_.size(); }

private:
    void put(const std::string& key, Entry entry);

    std::list<Entry> values_;
    std::unordered_map<std::string, std::list<Entry>::iterator> byKey_;
};
