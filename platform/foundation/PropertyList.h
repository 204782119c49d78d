#pragma once
// Property lists (XML and binary) through libplist, to and from platform::Value.
// Property lists hold booleans, integers, reals, strings, data, dates, arrays and
// dictionaries; null and records cannot be written (the write fails). Dates keep
// microseconds in the binary format and whole seconds in XML.
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

namespace platform {

class PropertyList {
public:
    enum class Format { Xml, Binary };

    // Parses XML or binary (told apart by the header). Nothing for damaged input.
    static std::optional<Value> fromBytes(const void* bytes, size_t size);
    static std::optional<Value> fromBytes(const Value::Bytes& bytes) { return fromBytes(bytes.data(), bytes.size()); }
    static std::optional<Value::Bytes> toBytes(const Value& value, Format format);

    // Reads a file; nothing when it is missing or damaged.
    [[nodiscard]] static std::optional<Value> readFile(const std::string& path);
    // Writes atomically (a temporary file moved into place); false when the value holds
    // something a property list cannot or the file cannot be written.
    [[nodiscard]] static bool writeFile(const std::string& path, const Value& value, Format format = Format::Xml);

    // What a damaged property list still holds: every entry of its top dictionary or array
    // whose key and value read whole (in the binary format, of its top `levels` levels of
    // dictionaries and arrays; deeper ones read whole or not at all); the whole list when
    // it is sound; nothing when not even its top can be found.
    static std::optional<Value> salvage(const void* bytes, size_t size, int levels = 1);

    // Stores of settings: a damaged file is kept aside byte for byte (Files::setAside)
    // and what can be read of it is kept.
    struct StoreRead {
        std::optional<Value> value;  // nothing when the file is missing or nothing of it reads
        bool damaged = false;
        bool keptAside = false;  // false on a full disk or in a read-only folder
    };
    static StoreRead readStore(const std::string& path);
    // As writeFile, but a damaged file in the way is kept aside first; false when it
    // cannot be, so that it is never replaced unkept.
    [[nodiscard]] static bool writeStore(const std::string& path, const Value& value, Format format = Format::Xml);
};

}  // namespace platform
