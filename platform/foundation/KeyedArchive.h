#pragma once
// The keyed archive: a self-describing serialisation of a Value, stored as a binary
// property list. Every dictionary and record is written as {"$class": name,
// "$fields": {...}}, so that arrays, dictionaries, data, dates, null and the program's
// records come back as they went in. A damaged archive decodes as nothing, never as a crash.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

namespace platform {

class KeyedArchive {
public:
    // Nothing when the value cannot be archived (a date outside the property-list range).
    [[nodiscard]] static std::optional<Value::Bytes> archive(const Value& root);
    // The archived value (possibly null); nothing when the data is not an archive, is
    // damaged, or names a record class with no registered factory.
    [[nodiscard]] static std::optional<Value> unarchive(const void* bytes, size_t size);
    [[nodiscard]] static std::optional<Value> unarchive(const Value::Bytes& bytes) {
        return unarchive(bytes.data(), bytes.size());
    }

    // What a damaged archive still holds: of an archived list, every element that reads
    // and decodes whole, in order; else the whole value, as unarchive. Nothing when not
    // even the archive's top can be found.
    [[nodiscard]] static std::optional<Value> unarchiveSalvaged(const void* bytes, size_t size);

    [[nodiscard]] static bool archiveToFile(const Value& root, const std::string& path);
    [[nodiscard]] static std::optional<Value> unarchiveFile(const std::string& path);

    // Builds a record of one class from its decoded fields; null when the fields do not
    // make one (the archive then decodes as nothing). Register before unarchiving.
    using Factory = std::function<std::shared_ptr<Record>(const Value::Dictionary& fields)>;
    static void registerClass(const std::string& className, Factory factory);
    static bool isClassRegistered(const std::string& className);
};

}  // namespace platform
