/*
 * Converts between Value trees and the XML or binary property list bytes that libplist handles.
 * Reading goes from bytes to a libplist node tree in fromBytes, then recursively to Values in
 * fromNode; writing runs the other way through toNode and toBytes. Both directions are strict: one
 * element that cannot be converted fails the whole tree, so callers get a complete value or
 * nothing. The file functions only add reading and atomic writing around these two conversions.
 */
#include "platform/foundation/PropertyList.h"

#include <plist/plist.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/foundation/Files.h"

namespace platform {

namespace {
// libplist keeps dates as seconds since 2001-01-01.
constexpr double kSeconds1970To2001 = 978307200.0;
// Inputs larger than this are refused rather than parsed.
constexpr size_t kMaxPlistBytes = 256u * 1024u * 1024u;
// Bounds the recursion of toNode and fromNode. The top value is depth 0, so a value 512 levels
// below it still converts and one at 513 fails the whole conversion.
constexpr int kMaxPlistDepth = 512;

// Frees the root node on every return path, and with it all nodes attached below. It must not be
// copied, since both copies would free the same tree.
struct PlistHolder {
    plist_t p = nullptr;
    ~PlistHolder() {
        if (p) plist_free(p);
    }
};

// Builds a node tree the caller owns; null means that this value, or something inside it, has no
// property list form.
plist_t toNode(const Value& v, int depth) {
    if (depth > kMaxPlistDepth) return nullptr;
    switch (v.type()) {
    case Value::Type::Bool: return plist_new_bool(v.boolValue() ? 1 : 0);
    case Value::Type::Integer: return plist_new_uint(static_cast<uint64_t>(v.integerValue()));
    case Value::Type::Real: return plist_new_real(v.doubleValue());
    case Value::Type::String: return plist_new_string(v.stringValue().c_str());
    case Value::Type::Data: {
        const auto& b = v.dataValue();
        return plist_new_data(reinterpret_cast<const char*>(b.data()), b.size());
    }
    case Value::Type::Date: {
        double rel = v.dateValue() - kSeconds1970To2001;
        if (std::isnan(rel)) return nullptr;
        // libplist holds dates as 32-bit seconds from 2001 (1933 to 2069). A date outside
        // is kept as the nearest one it can hold, so that a "distant past" or "distant
        // future" marker stays one instead of making the whole file unwritable.
        constexpr double kLowest = std::numeric_limits<int32_t>::min() + 1.0;
        constexpr double kHighest = std::numeric_limits<int32_t>::max() - 1.0;
        rel = std::clamp(rel, kLowest, kHighest);
        // Rounding down keeps the microseconds non-negative for dates before 2001: -1.25 becomes
        // second -2 plus 750000 microseconds.
        double whole = std::floor(rel);
        auto usec = static_cast<int32_t>(std::llround((rel - whole) * 1e6));
        auto sec = static_cast<int32_t>(whole);
        // Rounding can reach a full second: a fraction of 0.9999997 gives 1000000 microseconds,
        // which is carried into the seconds.
        if (usec >= 1000000) {
            usec -= 1000000;
            ++sec;
        }
        return plist_new_date(sec, usec);
    }
    case Value::Type::Array: {
        plist_t a = plist_new_array();
        for (const auto& e : v.arrayValue()) {
            plist_t n = toNode(e, depth + 1);
            if (!n) {
                // Freeing the container also frees the children already attached to it, because
                // appending an item hands over its ownership.
                plist_free(a);
                return nullptr;
            }
            plist_array_append_item(a, n);
        }
        return a;
    }
    case Value::Type::Dictionary: {
        plist_t d = plist_new_dict();
        for (const auto& [k, e] : v.dictionaryValue()) {
            plist_t n = toNode(e, depth + 1);
            if (!n) {
                plist_free(d);
                return nullptr;
            }
            plist_dict_set_item(d, k.c_str(), n);
        }
        return d;
    }
    case Value::Type::Null:
    case Value::Type::Record: return nullptr;
    }
    return nullptr;
}

// Reads n bytes, most significant first: 01 02 gives 258. n must be at most 8, or the leading
// bytes are shifted out.
uint64_t readBigEndian(const uint8_t* p, size_t n) {
    uint64_t v = 0;
    for (size_t i = 0; i < n; ++i) v = (v << 8) | p[i];
    return v;
}

// libplist asserts (aborts) when a key or string holds a NUL character, so binary
// property lists with such text are refused before they reach it. Walks the object
// table; anything it cannot follow is left to libplist, which rejects it.
bool binaryHasTextWithNul(const uint8_t* d, size_t size) {
    // The smallest size that holds the 8-byte header and the 32-byte trailer; below it the trailer
    // pointer could start inside the header or before the data.
    if (size < 40) return false;
    const uint8_t* trailer = d + size - 32;
    size_t offsetSize = trailer[6];
    uint64_t count = readBigEndian(trailer + 8, 8);
    uint64_t tableOffset = readBigEndian(trailer + 24, 8);
    if (offsetSize == 0 || offsetSize > 8 || tableOffset >= size || count > size) return false;
    // The product cannot overflow: count is at most size, which fromBytes limits to 256 MiB, and
    // offsetSize is at most 8.
    if (count * offsetSize > size - tableOffset) return false;
    for (uint64_t i = 0; i < count; ++i) {
        uint64_t off = readBigEndian(d + tableOffset + i * offsetSize, offsetSize);
        if (off >= size) continue;
        uint8_t marker = d[off];
        uint8_t kind = marker >> 4;
        if (kind != 0x5 && kind != 0x6) continue;  // ASCII or UTF-16 text
        uint64_t length = marker & 0x0F;
        uint64_t start = off + 1;
        if (length == 0x0F) {  // the length follows as an integer object
            if (start >= size || (d[start] >> 4) != 0x1) continue;
            // The low nibble is the power of two of the byte count. For the bytes 5F 10 14, one
            // length byte follows, the length is 20 and the text starts three bytes after the
            // marker.
            size_t bytes = size_t{1} << (d[start] & 0x0F);
            if (bytes > 8 || start + 1 + bytes > size) continue;
            length = readBigEndian(d + start + 1, bytes);
            start += 1 + bytes;
        }
        uint64_t unit = kind == 0x6 ? 2 : 1;
        // The length is compared with size first so that the multiplication and sum after it
        // cannot wrap around.
        if (length > size || start + length * unit > size) continue;
        for (uint64_t k = 0; k < length; ++k) {
            // A UTF-16 unit counts as NUL only when both its bytes are zero; 00 41 is an ordinary
            // "A".
            if (unit == 1 ? d[start + k] == 0 : (d[start + 2 * k] == 0 && d[start + 2 * k + 1] == 0)) return true;
        }
    }
    return false;
}

// Copies a node tree into a Value without taking ownership of any node. A single unreadable
// element yields nothing for the whole tree, which is what sends salvage on to its lenient
// readers.
std::optional<Value> fromNode(plist_t n, int depth) {
    if (!n || depth > kMaxPlistDepth) return std::nullopt;
    switch (plist_get_node_type(n)) {
    case PLIST_BOOLEAN: {
        uint8_t b = 0;
        plist_get_bool_val(n, &b);
        return Value(b != 0);
    }
    case PLIST_UINT: {
        uint64_t u = 0;
        plist_get_uint_val(n, &u);
        // Numbers above the signed 64-bit range come out negative: 2^64-1 reads as -1.
        return Value(static_cast<int64_t>(u));
    }
    case PLIST_REAL: {
        double d = 0;
        plist_get_real_val(n, &d);
        return Value(d);
    }
    case PLIST_STRING: {
        // The pointer forms: plist_get_string_val asserts on text with a NUL inside.
        uint64_t len = 0;
        const char* p = plist_get_string_ptr(n, &len);
        return Value(p ? std::string(p, len) : std::string());
    }
    case PLIST_DATA: {
        uint64_t len = 0;
        const char* p = plist_get_data_ptr(n, &len);
        return Value::data(p, p ? len : 0);
    }
    case PLIST_DATE: {
        int32_t sec = 0, usec = 0;
        plist_get_date_val(n, &sec, &usec);
        return Value::date(kSeconds1970To2001 + sec + usec / 1e6);
    }
    case PLIST_ARRAY: {
        Value::Array a;
        uint32_t count = plist_array_get_size(n);
        a.reserve(count);
        for (uint32_t i = 0; i < count; ++i) {
            auto e = fromNode(plist_array_get_item(n, i), depth + 1);
            if (!e) return std::nullopt;
            a.push_back(std::move(*e));
        }
        return Value(std::move(a));
    }
    case PLIST_DICT: {
        Value::Dictionary d;
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(n, &it);
        if (!it) return Value(std::move(d));
        bool ok = true;
        while (true) {
            char* key = nullptr;
            plist_t item = nullptr;
            // Each key is a fresh allocation that must be freed here, while the item still belongs
            // to the dictionary. A null item marks the end.
            plist_dict_next_item(n, it, &key, &item);
            if (!item) {
                std::free(key);
                break;
            }
            auto e = fromNode(item, depth + 1);
            if (!e || !key) {
                // Failure leaves the loop instead of returning, so that the iterator is still
                // freed below.
                ok = false;
                std::free(key);
                break;
            }
            d[key] = std::move(*e);
            std::free(key);
        }
        std::free(it);
        if (!ok) return std::nullopt;
        return Value(std::move(d));
    }
    default: return std::nullopt;  // keys, UIDs, none
    }
}
}  // namespace

std::optional<Value> PropertyList::fromBytes(const void* bytes, size_t size) {
    // The size limit also keeps the 32-bit casts below from cutting the length short.
    if (!bytes || size == 0 || size > kMaxPlistBytes) return std::nullopt;
    PlistHolder h;
    auto data = static_cast<const char*>(bytes);
    if (plist_is_binary(data, static_cast<uint32_t>(size))) {
        if (binaryHasTextWithNul(static_cast<const uint8_t*>(bytes), size)) return std::nullopt;
        plist_from_bin(data, static_cast<uint32_t>(size), &h.p);
    } else {
        // Whatever lacks the binary header is tried as XML; if that fails too, the holder stays
        // null.
        plist_from_xml(data, static_cast<uint32_t>(size), &h.p);
    }
    if (!h.p) return std::nullopt;
    return fromNode(h.p, 0);
}

// Serializes through a temporary node tree. Nothing is returned when toNode refuses the value or
// libplist produces no output.
std::optional<Value::Bytes> PropertyList::toBytes(const Value& value, Format format) {
    PlistHolder h;
    h.p = toNode(value, 0);
    if (!h.p) return std::nullopt;
    char* out = nullptr;
    uint32_t len = 0;
    if (format == Format::Binary) {
        plist_to_bin(h.p, &out, &len);
    } else {
        plist_to_xml(h.p, &out, &len);
    }
    if (!out) return std::nullopt;
    // The bytes are copied out before libplist's buffer is released by the function matching its
    // format.
    Value::Bytes bytes(out, out + len);
    if (format == Format::Binary)
        plist_to_bin_free(out);
    else
        plist_to_xml_free(out);
    return bytes;
}

// A missing file, an empty one and a damaged one all give nothing; readStore is the call that
// tells damage apart.
std::optional<Value> PropertyList::readFile(const std::string& path) {
    auto bytes = Files::readFile(path);
    if (!bytes) return std::nullopt;
    return fromBytes(*bytes);
}

// The value is serialized completely before the file is touched, so one that cannot be converted
// leaves the existing file as it was.
bool PropertyList::writeFile(const std::string& path, const Value& value, Format format) {
    auto bytes = toBytes(value, format);
    if (!bytes) return false;
    return Files::writeFileAtomically(path, *bytes);
}

}  // namespace platform
