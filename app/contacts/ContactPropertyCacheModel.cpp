/*
 * Keeps a list of entries and an index from key to list position, so that a person's value can be
 * replaced or removed without searching the list or disturbing the order of the rest. Record
 * values pass through readValue, become an immutable AttributeModel in presentValue or anyValue,
 * and enter both containers through put. Adding skips an empty value, while updating stores it.
 * The list and the index must change together, because each index iterator has to point at a live
 * list node.
 */
#include "app/contacts/ContactPropertyCacheModel.h"

#include <algorithm>

#include "app/contacts/AttributeModel.h"
#include "app/contacts/ContactCacheDataModel.h"
#include "platform/addressbook/ABPerson.h"

namespace ab = platform::ab;

namespace {

// The record's value of the property: a text or a list; false for a property not cached.
bool readValue(ContactCacheDataModel& r, int32_t property, AttributeModel::Value& out) {
    // An absent text is stored as an empty one, so isPresent treats the two alike.
    auto text = [&](const std::optional<std::string>& v) { out = v.value_or(""); };
    auto list = [&](const AttributeModel::Labels& v) { out = v; };
    switch (property) {
    case ab::kPersonNicknameProperty: text(r.nickName); return true;
    case ab::kPersonOrganizationProperty: text(r.company); return true;
    case ab::kPersonJobTitleProperty: text(r.jobTitle); return true;
    case ab::kPersonDepartmentProperty: text(r.department); return true;
    case ab::kPersonEmailProperty: list(r.emails().value_or(AttributeModel::Labels{})); return true;
    case ab::kPersonURLProperty: list(r.URLs); return true;
    case ab::kPersonAddressProperty: list(r.address); return true;
    case ab::kPersonInstantMessageProperty: list(r.IMs); return true;
    case ab::kPersonBirthdayProperty: text(r.birthday); return true;
    case ab::kPersonCreationDateProperty: text(r.createDate()); return true;
    case ab::kPersonDateProperty: list(r.dates); return true;
    case ab::kPersonNoteProperty: text(r.note()); return true;
    default: return false;
    }
}

bool isPresent(const AttributeModel::Value& value) {
    if (auto* t = std::get_if<std::string>(&value)) return !t->empty();
    return !std::get<AttributeModel::Labels>(value).empty();
}

}  // namespace

// A memberwise copy would carry over iterators into the other model's list. The copied list shares
// the entry objects, so an entry has the same address in both lists and that address can be used
// to find its new node.
ContactPropertyCacheModel::ContactPropertyCacheModel(const ContactPropertyCacheModel& other) : values_(other.values_) {
    // Keys are rebuilt from the other model's map, pointing into this model's list.
    std::unordered_map<const AttributeModel*, std::list<Entry>::iterator> where;
    for (auto it = values_.begin(); it != values_.end(); ++it) where[it->get()] = it;
    // at() finds a node for each key because both lists hold the same pointers. The add and update
    // methods make a new entry each time, so no two nodes share an address.
    for (const auto& [k, it] : other.byKey_) byKey_[k] = where.at(it->get());
}

const std::vector<int32_t>& ContactPropertyCacheModel::cachedProperties() {
    // This list and the cases of readValue must name the same properties. One listed only here
    // passes isCachedProperty but yields no entry; one handled only in readValue is turned away by
    // the add and update methods.
    static const std::vector<int32_t> properties = {
        ab::kPersonNicknameProperty,     ab::kPersonOrganizationProperty,   ab::kPersonJobTitleProperty,
        ab::kPersonDepartmentProperty,   ab::kPersonEmailProperty,          ab::kPersonURLProperty,
        ab::kPersonAddressProperty,      ab::kPersonInstantMessageProperty, ab::kPersonBirthdayProperty,
        ab::kPersonCreationDateProperty, ab::kPersonDateProperty,           ab::kPersonNoteProperty,
    };
    return properties;
}

bool ContactPropertyCacheModel::isCachedProperty(int32_t property) {
    const auto& all = cachedProperties();
    return std::find(all.begin(), all.end(), property) != all.end();
}

// The separator keeps pairs apart: person 1 with property 23 gives "1_23", person 12 with property
// 3 gives "12_3".
std::string ContactPropertyCacheModel::key(int32_t personID, int32_t property) {
    return std::to_string(personID) + "_" + std::to_string(property);
}

std::shared_ptr<const AttributeModel> ContactPropertyCacheModel::presentValue(ContactCacheDataModel& record,
                                                                              int32_t property) {
    AttributeModel::Value value;
    if (!readValue(record, property, value) || !isPresent(value)) return nullptr;
    return std::make_shared<const AttributeModel>(record.personID, std::move(value));
}

std::shared_ptr<const AttributeModel> ContactPropertyCacheModel::anyValue(ContactCacheDataModel& record,
                                                                          int32_t property) {
    AttributeModel::Value value;
    if (!readValue(record, property, value)) return nullptr;
    return std::make_shared<const AttributeModel>(record.personID, std::move(value));
}

std::shared_ptr<ContactPropertyCacheModel> ContactPropertyCacheModel::initWithPersonListAttributeName(
    const std::vector<Record>& people, int32_t property) {
    auto model = std::make_shared<ContactPropertyCacheModel>();
    // A person listed twice keeps the position of the first non-empty value and the content of the
    // last.
    for (const auto& record : people) model->addCacheItemAttributeName(record, property);
    return model;
}

void ContactPropertyCacheModel::put(const std::string& k, Entry entry) {
    auto it = byKey_.find(k);
    if (it != byKey_.end()) {
        *it->second = std::move(entry);  // the entry is replaced in its place
        return;
    }
    // List iterators stay valid while other nodes are inserted or erased, and byKey_ relies on
    // that; a vector would leave the stored iterators dangling.
    values_.push_back(std::move(entry));
    byKey_[k] = std::prev(values_.end());
}

void ContactPropertyCacheModel::addCacheItemAttributeName(const Record& record, int32_t property) {
    if (!record || !isCachedProperty(property)) return;
    // An empty value leaves an existing entry untouched, so clearing a value has to go through an
    // update.
    if (auto entry = presentValue(*record, property)) put(key(record->personID, property), std::move(entry));
}

void ContactPropertyCacheModel::updateCacheItemAttributeName(const Record& record, int32_t property) {
    if (!record || !isCachedProperty(property)) return;
    if (auto entry = anyValue(*record, property)) put(key(record->personID, property), std::move(entry));
}

void ContactPropertyCacheModel::deleteCacheItemAttributeName(int32_t personID, int32_t property) {
    auto it = byKey_.find(key(personID, property));
    if (it == byKey_.end()) return;
    // The list node goes first because its iterator is read from the map entry that the next line
    // destroys.
    values_.erase(it->second);
    byKey_.erase(it);
}

// Only deletion works from personID. Add and update take the id from the fresh record, and a null
// record makes them do nothing, so an old entry stays.
void ContactPropertyCacheModel::editWithPersonAttributeNameWithType(int32_t personID, int32_t property, int32_t type,
                                                                    const Record& fresh) {
    if (personID <= 0) return;
    switch (type) {
    case 0: addCacheItemAttributeName(fresh, property); break;
    case 1: deleteCacheItemAttributeName(personID, property); break;
    case 2: updateCacheItemAttributeName(fresh, property); break;
    default: break;
    }
}

std::vector<ContactPropertyCacheModel::Entry> ContactPropertyCacheModel::contactPropertyValues() const {
    return {values_.begin(), values_.end()};
}

std::unordered_map<std::string, ContactPropertyCacheModel::Entry>
ContactPropertyCacheModel::contactPopertyMapValueDict() const {
    std::unordered_map<std::string, Entry> out;
    for (const auto& [k, it] : byKey_) out[k] = *it;
    return out;
}
