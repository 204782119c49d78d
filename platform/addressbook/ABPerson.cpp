/*
 * Holds the properties and picture of one person and carries edits into the address book the
 * person belongs to. Reads of properties go through value() and changes through edit(); both check
 * access first and then take the book's lock, if there is a book. Each successful change ends in
 * markChanged(), which files the record with the book's changed people. Lists such as phone
 * numbers are stored as one dictionary, which MultiValue packs and unpacks.
 */
#include "platform/addressbook/ABPerson.h"

#include "platform/addressbook/AddressBook.h"
#include "platform/addressbook/AddressBookStore.h"
#include "platform/foundation/Text.h"

namespace platform::ab {

// The table that the typed getters and setters rely on. A property left out of it is Invalid:
// edit() refuses it, and text(), date() and multiValue() answer nothing for it.
PropertyKind propertyKind(PropertyID property) {
    switch (property) {
    case kPersonFirstNameProperty:
    case kPersonLastNameProperty:
    case kPersonMiddleNameProperty:
    case kPersonPrefixProperty:
    case kPersonSuffixProperty:
    case kPersonNicknameProperty:
    case kPersonFirstNamePhoneticProperty:
    case kPersonLastNamePhoneticProperty:
    case kPersonMiddleNamePhoneticProperty:
    case kPersonOrganizationProperty:
    case kPersonDepartmentProperty:
    case kPersonJobTitleProperty:
    case kPersonNoteProperty: return PropertyKind::Text;
    case kPersonBirthdayProperty:
    // These two are listed so that date() can read them; edit() turns them away by name.
    case kPersonCreationDateProperty:
    case kPersonModificationDateProperty: return PropertyKind::Date;
    case kPersonEmailProperty:
    case kPersonPhoneProperty:
    case kPersonURLProperty:
    case kPersonRelatedNamesProperty: return PropertyKind::MultiText;
    case kPersonDateProperty: return PropertyKind::MultiDate;
    case kPersonAddressProperty:
    case kPersonInstantMessageProperty:
    case kPersonSocialProfileProperty: return PropertyKind::MultiDictionary;
    default: return PropertyKind::Invalid;
    }
}

bool isMultiValueProperty(PropertyID property) {
    const PropertyKind kind = propertyKind(property);
    return kind == PropertyKind::MultiText || kind == PropertyKind::MultiDate || kind == PropertyKind::MultiDictionary;
}

// ---- MultiValue ----

int32_t MultiValue::add(Value value, std::optional<std::string> label) {
    // Identifiers only grow. Removing an entry doesn't free its number, so an identifier that a
    // caller still holds can't come to mean another entry.
    const int32_t id = nextIdentifier_++;
    entries_.push_back({std::move(label), std::move(value), id});
    return id;
}

// The label and identifier stay, so a caller that knows the entry by identifier still finds it.
bool MultiValue::replaceValueAt(size_t index, Value value) {
    if (index >= entries_.size()) return false;
    entries_[index].value = std::move(value);
    return true;
}

bool MultiValue::replaceLabelAt(size_t index, std::optional<std::string> label) {
    if (index >= entries_.size()) return false;
    entries_[index].label = std::move(label);
    return true;
}

// Later entries move down one index but keep their identifiers: with identifiers 4, 5 and 6,
// removing index 1 leaves 6 at index 1.
bool MultiValue::removeAt(size_t index) {
    if (index >= entries_.size()) return false;
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

// Searches the entries because an identifier says nothing about the position once something has
// been removed.
std::optional<size_t> MultiValue::indexForIdentifier(int32_t identifier) const {
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].identifier == identifier) return i;
    return std::nullopt;
}

// A null value or a missing label is left out of the entry's dictionary, so fromValue() can tell a
// missing label from an empty one.
Value MultiValue::toValue() const {
    Value::Array entries;
    for (const auto& entry : entries_) {
        Value::Dictionary item{{"id", Value(entry.identifier)}};
        if (!entry.value.isNull()) item["value"] = entry.value;
        if (entry.label) item["label"] = Value(*entry.label);
        entries.emplace_back(std::move(item));
    }
    // The next identifier is stored too. With entries 3 and 4 and next at 5, removing 4 must leave
    // 5 as the next number, which the remaining entry alone would not show.
    return Value(Value::Dictionary{{"next", Value(nextIdentifier_)}, {"entries", Value(std::move(entries))}});
}

MultiValue MultiValue::fromValue(const Value& value) {
    MultiValue out;
    for (const auto& item : value["entries"].arrayValue()) {
        MultiValueEntry entry;
        entry.identifier = item["id"].intValue();
        entry.value = item["value"];
        if (item["label"].isString()) entry.label = item["label"].stringValue();
        // Keeps the counter above each identifier read. Identifiers 3 and 7 raise it to at least
        // 8; a stored next of 5 then changes nothing, while one of 10 raises it to 10.
        out.nextIdentifier_ = std::max(out.nextIdentifier_, entry.identifier + 1);
        out.entries_.push_back(std::move(entry));
    }
    out.nextIdentifier_ = std::max(out.nextIdentifier_, value["next"].intValue());
    return out;
}

// ---- Person ----

namespace {

// The property map is keyed by text, so property 3 is found under "3".
std::string key(PropertyID property) { return std::to_string(property); }

// The list kinds arrive here already packed by toValue(), so only the outer dictionary can be
// checked; setMultiValue() checks the entries.
bool kindAccepts(PropertyKind kind, const Value& value) {
    switch (kind) {
    case PropertyKind::Text: return value.isString();
    case PropertyKind::Date: return value.isDate();
    case PropertyKind::MultiText:
    case PropertyKind::MultiDate:
    case PropertyKind::MultiDictionary: return value.isDictionary();
    default: return false;
    }
}

// Tests UTF-16 units, not whole characters: 'é' (0x00E9) doesn't count and '中' (0x4E2D) does.
// Characters outside the basic plane count as well, since their surrogates lie above the limit.
bool hasCjk(const std::string& text) {
    for (char16_t c : text::toUtf16(text))
        if (c >= 0x2E80) return true;
    return false;
}

}  // namespace

std::shared_ptr<Person> Person::create() { return std::make_shared<Person>(nullptr, std::make_shared<PersonData>()); }

Person::Person(std::shared_ptr<BookState> book, std::shared_ptr<PersonData> data)
    : book_(std::move(book)), data_(std::move(data)) {}

// Files an edited record with the book. A person without a book, or one already removed from it,
// is passed over. So is one not yet saved: new people all carry the same invalid id and would
// replace one another in the map.
void Person::markChanged() {
    // Called with the book's lock held. A handle read before the view followed the store
    // carries its own copy: that copy becomes the view's.
    if (!book_ || data_->id == kInvalidRecordID || book_->removed.count(data_->id)) return;
    book_->people[data_->id] = data_;
    book_->changed.insert(data_->id);
}

void Person::attach(std::shared_ptr<BookState> book) { book_ = std::move(book); }

// A person without a book has no mutex to take, so the id is then read directly.
RecordID Person::recordID() const {
    if (!book_) return data_->id;
    platform::MutexLock lock(book_->mutex);
    return data_->id;
}

Value Person::value(PropertyID property) const {
    const bool outside = !book_ || book_->outside;  // a person in no book yet is not address-book data
    // The answer without access is the same null Value as for an unset property, so callers can't
    // tell the two apart.
    if (!accessAllowed(outside)) return Value();
    // The optional lets the lock exist only when there is a book, and still holds it to the end of
    // the function.
    std::optional<platform::MutexLock> lock;
    if (book_) lock.emplace(book_->mutex);
    // The two dates are fields of the record, not entries in the property map, and an unsaved
    // person has neither.
    if (property == kPersonCreationDateProperty)
        return data_->id == kInvalidRecordID ? Value() : Value::date(data_->creation);
    if (property == kPersonModificationDateProperty)
        return data_->id == kInvalidRecordID ? Value() : Value::date(data_->modification);
    const auto& properties = data_->read().properties();
    auto it = properties.find(key(property));
    // The value is copied out while the lock is still held; the iterator must not be used after
    // that.
    return it == properties.end() ? Value() : it->second;
}

// Nothing can mean a property of another kind, an unset one or missing access.
std::optional<std::string> Person::text(PropertyID property) const {
    if (propertyKind(property) != PropertyKind::Text) return std::nullopt;
    Value v = value(property);
    if (!v.isString()) return std::nullopt;
    return v.stringValue();
}

std::optional<double> Person::date(PropertyID property) const {
    if (propertyKind(property) != PropertyKind::Date) return std::nullopt;
    Value v = value(property);
    if (!v.isDate()) return std::nullopt;
    return v.dateValue();
}

// The result is a copy built from the stored dictionary. Changes to it reach the person only
// through setMultiValue().
std::optional<MultiValue> Person::multiValue(PropertyID property) const {
    if (!isMultiValueProperty(property)) return std::nullopt;
    Value v = value(property);
    if (!v.isDictionary()) return std::nullopt;
    return MultiValue::fromValue(v);
}

// The one path by which properties change; a null value removes the property. The refusals come
// before the lock and before any write, so false means that nothing was changed.
bool Person::edit(PropertyID property, const Value& value) {
    if (property == kPersonCreationDateProperty || property == kPersonModificationDateProperty) return false;
    const PropertyKind kind = propertyKind(property);
    if (kind == PropertyKind::Invalid) return false;
    // Null passes for every valid kind because it stands for removal.
    if (!value.isNull() && !kindAccepts(kind, value)) return false;
    const bool outside = !book_ || book_->outside;  // a person in no book yet is not address-book data
    if (!accessAllowed(outside)) return false;
    std::optional<platform::MutexLock> lock;
    if (book_) lock.emplace(book_->mutex);
    if (value.isNull())
        data_->editable().properties().erase(key(property));
    else
        data_->editable().properties()[key(property)] = value;
    // Must stay within the lock's scope, since markChanged() changes the book's maps without
    // locking.
    markChanged();
    return true;
}

bool Person::setText(PropertyID property, const std::string& text) { return edit(property, Value(text)); }
bool Person::setDate(PropertyID property, double secondsSince1970) {
    return edit(property, Value::date(secondsSince1970));
}
bool Person::setMultiValue(PropertyID property, const MultiValue& value) {
    if (!isMultiValueProperty(property)) return false;
    // The entries are checked before packing, because edit() sees only a dictionary. One entry of
    // the wrong kind refuses the whole list, so no part of it is stored; null entries are allowed.
    for (const auto& entry : value.entries()) {
        const PropertyKind kind = propertyKind(property);
        const bool ok = entry.value.isNull() || (kind == PropertyKind::MultiText && entry.value.isString()) ||
                        (kind == PropertyKind::MultiDate && entry.value.isDate()) ||
                        (kind == PropertyKind::MultiDictionary && entry.value.isDictionary());
        if (!ok) return false;
    }
    return edit(property, value.toValue());
}
// Also returns true, and marks the person changed, when the property was not set.
bool Person::removeValue(PropertyID property) { return edit(property, Value()); }

bool Person::hasImageData() const {
    const bool outside = !book_ || book_->outside;  // a person in no book yet is not address-book data
    if (!accessAllowed(outside)) return false;
    std::optional<platform::MutexLock> lock;
    if (book_) lock.emplace(book_->mutex);
    const auto& image = data_->read().image;
    // A picture of zero bytes counts as none, here and in copyImageData().
    return image.has_value() && !image->empty();
}

std::optional<Value::Bytes> Person::copyImageData(ImageFormat) const {
    // The stand-in keeps one picture; both formats answer it.
    const bool outside = !book_ || book_->outside;  // a person in no book yet is not address-book data
    if (!accessAllowed(outside)) return std::nullopt;
    std::optional<platform::MutexLock> lock;
    if (book_) lock.emplace(book_->mutex);
    const auto& image = data_->read().image;
    if (!image || image->empty()) return std::nullopt;
    return image;
}

bool Person::setImageData(const Value::Bytes& bytes) {
    const bool outside = !book_ || book_->outside;  // a person in no book yet is not address-book data
    if (!accessAllowed(outside)) return false;
    std::optional<platform::MutexLock> lock;
    if (book_) lock.emplace(book_->mutex);
    // Stored even when empty, though the readers then report no picture.
    data_->editable().image = bytes;
    markChanged();
    return true;
}

// Succeeds without a picture too, and still marks the person changed.
bool Person::removeImageData() {
    const bool outside = !book_ || book_->outside;  // a person in no book yet is not address-book data
    if (!accessAllowed(outside)) return false;
    std::optional<platform::MutexLock> lock;
    if (book_) lock.emplace(book_->mutex);
    data_->editable().image.reset();
    markChanged();
    return true;
}

std::optional<std::string> Person::compositeName() const {
    // Unset parts and missing access both become an empty string, so a person who can't be read
    // ends up with no name at all.
    auto part = [&](PropertyID p) { return text(p).value_or(""); };
    const std::string first = part(kPersonFirstNameProperty);
    const std::string middle = part(kPersonMiddleNameProperty);
    const std::string last = part(kPersonLastNameProperty);
    // Names in Chinese, Japanese or Korean script read family name first, without spaces,
    // whatever the name order setting.
    const bool cjk = hasCjk(first) || hasCjk(middle) || hasCjk(last);
    // The prefix stays first and the suffix last in either order.
    std::vector<std::string> parts{part(kPersonPrefixProperty)};
    // "Li" and "Wei" as last and first name give "Wei Li" or "Li Wei" by the setting; "王" and "小明"
    // give "王小明" under both. One part in such script is enough to decide for the whole name.
    if (!cjk && AddressBook::compositeNameFormat() == CompositeNameFormat::FirstNameFirst) {
        parts.insert(parts.end(), {first, middle, last});
    } else {
        parts.insert(parts.end(), {last, middle, first});
    }
    parts.push_back(part(kPersonSuffixProperty));
    std::string joined;
    for (const auto& p : parts) {
        // Skipping empty parts before the space is added keeps a missing middle name from leaving
        // two spaces.
        if (p.empty()) continue;
        if (!joined.empty() && !cjk) joined += ' ';
        joined += p;
    }
    if (joined.empty()) return std::nullopt;
    return joined;
}

}  // namespace platform::ab
