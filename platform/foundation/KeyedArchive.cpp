/*
 * Turns a Value tree into a binary property list and back. Encoding replaces nulls, dates,
 * dictionaries and records with two-key wrappers and puts the result under a small header; reading
 * checks that header and then undoes the wrappers, with records rebuilt by factories from a table
 * that one mutex guards. A failure at any depth travels up as an empty optional, so a caller gets
 * the whole value or nothing. The salvaging path is the exception: it drops the elements of a
 * top-level list that fail and keeps the rest.
 */
#include "platform/foundation/KeyedArchive.h"

#include <mutex>
#include <unordered_map>

#include "platform/base/Mutex.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/PropertyList.h"

namespace platform {

namespace {
constexpr const char* kArchiverKey = "$archiver";
constexpr const char* kArchiverName = "platform.KeyedArchive";
constexpr const char* kVersionKey = "$version";
constexpr int kVersion = 1;
constexpr const char* kTopKey = "$top";
constexpr const char* kClassKey = "$class";
constexpr const char* kFieldsKey = "$fields";
constexpr const char* kDictionaryClass = "NSDictionary";
constexpr const char* kNullClass = "NSNull";
// Dates are kept as a real number of seconds since 1970, exactly.
constexpr const char* kDateClass = "NSDate";
constexpr const char* kDateField = "time";
// Bounds the recursion of encode and decode alike. The root is depth 0, so a value at depth 256
// passes and one at 257 fails the whole call. Wrappers do not count as levels, so the stored
// property list may nest deeper than this.
constexpr int kMaxArchiveDepth = 256;

Mutex g_archiveMutex;
std::unordered_map<std::string, KeyedArchive::Factory>& factories() REQUIRES(g_archiveMutex) {
    static std::unordered_map<std::string, KeyedArchive::Factory> m;
    return m;
}

// Returns a copy, so the factory runs after the lock is released and may itself register classes
// or unarchive.
KeyedArchive::Factory factoryFor(const std::string& name) {
    MutexLock lock(g_archiveMutex);
    auto it = factories().find(name);
    return it == factories().end() ? nullptr : it->second;
}

// Keeps the caller's keys one level below the marker keys, so they cannot clash: {"$class": "x"}
// is stored as {"$class": "NSDictionary", "$fields": {"$class": "x"}}.
Value wrap(const std::string& className, Value::Dictionary fields) {
    Value::Dictionary d;
    d[kClassKey] = className;
    d[kFieldsKey] = Value(std::move(fields));
    return Value(std::move(d));
}

std::optional<Value> encode(const Value& v, int depth) {
    if (depth > kMaxArchiveDepth) return std::nullopt;
    switch (v.type()) {
    case Value::Type::Null: return wrap(kNullClass, {});
    case Value::Type::Date: return wrap(kDateClass, {{kDateField, v.dateValue()}});
    case Value::Type::Array: {
        Value::Array out;
        out.reserve(v.size());
        for (const auto& e : v.arrayValue()) {
            auto x = encode(e, depth + 1);
            if (!x) return std::nullopt;
            out.push_back(std::move(*x));
        }
        return Value(std::move(out));
    }
    case Value::Type::Dictionary:
    case Value::Type::Record: {
        // The fields a record hands over may hold further records, dates or nulls; the loop below
        // encodes them like those of a plain dictionary.
        Value::Dictionary src = v.isRecord() ? v.recordValue()->encodeFields() : v.dictionaryValue();
        Value::Dictionary fields;
        for (auto& [k, e] : src) {
            auto x = encode(e, depth + 1);
            if (!x) return std::nullopt;
            fields[k] = std::move(*x);
        }
        return wrap(v.isRecord() ? v.recordValue()->className() : kDictionaryClass, std::move(fields));
    }
    default: return v;
    }
}

std::optional<Value> decode(const Value& v, int depth) {
    if (depth > kMaxArchiveDepth) return std::nullopt;
    switch (v.type()) {
    case Value::Type::Array: {
        Value::Array out;
        out.reserve(v.size());
        for (const auto& e : v.arrayValue()) {
            auto x = decode(e, depth + 1);
            if (!x) return std::nullopt;
            out.push_back(std::move(*x));
        }
        return Value(std::move(out));
    }
    case Value::Type::Dictionary: {
        const Value& cls = v[kClassKey];
        const Value& rawFields = v[kFieldsKey];
        // encode writes dictionaries only as wrappers with exactly these two keys, so a bare
        // dictionary or an extra key counts as damage.
        if (!cls.isString() || !rawFields.isDictionary() || v.size() != 2) return std::nullopt;
        const std::string& name = cls.stringValue();
        // The null is returned inside a filled optional, which keeps "decoded to null" apart from
        // "failed to decode".
        if (name == kNullClass) return rawFields.size() == 0 ? std::optional<Value>(Value()) : std::nullopt;
        if (name == kDateClass) {
            const Value& t = rawFields[kDateField];
            // encode stores the time as a real, so an integer here is refused instead of
            // converted.
            if (!t.isReal() || rawFields.size() != 1) return std::nullopt;
            return Value::date(t.doubleValue());
        }
        Value::Dictionary fields;
        for (const auto& [k, e] : rawFields.dictionaryValue()) {
            auto x = decode(e, depth + 1);
            if (!x) return std::nullopt;
            fields[k] = std::move(*x);
        }
        if (name == kDictionaryClass) return Value(std::move(fields));
        // The built-in names were tested first, so a factory registered under one of them is not
        // consulted. The fields are already decoded, so the factory receives finished nested
        // records.
        auto factory = factoryFor(name);
        if (!factory) return std::nullopt;
        auto record = factory(fields);
        if (!record) return std::nullopt;
        return Value(std::move(record));
    }
    default: return v;
    }
}
}  // namespace

std::optional<Value::Bytes> KeyedArchive::archive(const Value& root) {
    auto top = encode(root, 0);
    if (!top) return std::nullopt;
    Value::Dictionary d;
    d[kArchiverKey] = kArchiverName;
    d[kVersionKey] = kVersion;
    d[kTopKey] = std::move(*top);
    return PropertyList::toBytes(Value(std::move(d)), PropertyList::Format::Binary);
}

std::optional<Value> KeyedArchive::unarchive(const void* bytes, size_t size) {
    auto plist = PropertyList::fromBytes(bytes, size);
    if (!plist || !plist->isDictionary()) return std::nullopt;
    const Value& archiver = (*plist)[kArchiverKey];
    if (!archiver.isString() || archiver.stringValue() != kArchiverName) return std::nullopt;
    const Value& version = (*plist)[kVersionKey];
    // Readers accept exactly this version. Raising kVersion after a layout change makes older
    // archives unreadable unless a branch for them is added here.
    if (!version.isInteger() || version.integerValue() != kVersion) return std::nullopt;
    if (!plist->contains(kTopKey)) return std::nullopt;
    return decode((*plist)[kTopKey], 0);
}

std::optional<Value> KeyedArchive::unarchiveSalvaged(const void* bytes, size_t size) {
    if (auto whole = unarchive(bytes, size)) return whole;
    // The archive's own entries, and the elements of an archived list, one by one.
    auto plist = PropertyList::salvage(bytes, size, 2);
    if (!plist || !plist->isDictionary() || !plist->contains(kTopKey)) return std::nullopt;
    const Value& archiver = (*plist)[kArchiverKey];
    // A name lost to the damage reads as null and is let through; one that survived must still
    // match.
    if (!archiver.isNull() && archiver != Value(kArchiverName)) return std::nullopt;
    const Value& top = (*plist)[kTopKey];
    // Without a list at the top there are no separate elements to rescue, so the value decodes
    // whole or not at all.
    if (!top.isArray()) return decode(top, 0);
    // Elements start at depth 1, as they would inside decode. If b fails in [a, b, c], the result
    // is [a, c]; if all fail, it is an empty list, not an empty optional.
    Value::Array kept;
    for (const auto& e : top.arrayValue())
        if (auto x = decode(e, 1)) kept.push_back(std::move(*x));
    return Value(std::move(kept));
}

bool KeyedArchive::archiveToFile(const Value& root, const std::string& path) {
    auto bytes = archive(root);
    // When encoding fails the write is skipped, and a file already at the path is left alone.
    return bytes && Files::writeFileAtomically(path, *bytes);
}

std::optional<Value> KeyedArchive::unarchiveFile(const std::string& path) {
    auto bytes = Files::readFile(path);
    if (!bytes) return std::nullopt;
    return unarchive(*bytes);
}

// A second registration under the same name replaces the first; an empty factory removes the
// entry.
void KeyedArchive::registerClass(const std::string& className, Factory factory) {
    MutexLock lock(g_archiveMutex);
    if (factory)
        factories()[className] = std::move(factory);
    else
        factories().erase(className);
}

// registerClass stores no empty factory, so comparing with nullptr is enough to tell a registered
// name from an unknown one.
bool KeyedArchive::isClassRegistered(const std::string& className) { return factoryFor(className) != nullptr; }

}  // namespace platform
