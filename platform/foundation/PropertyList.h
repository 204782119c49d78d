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
    static std::optional<Value> readFile(const std::string& path);
    // Writes atomically (a temporary file moved into place); false when the value holds
    // something a property list cannot or the file cannot be written.
    static bool writeFile(const std::string& path, const Value& value, Format format = Format::Xml);
};

}  // namespace platform
