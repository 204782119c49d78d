/*
 * Implements the variant's readers, comparison and debug text. Readers look at the kind held and
 * answer with a conversion or a neutral result, never an error, so callers may read without
 * testing the kind first. The mutable accessors are the exception: they replace a value of another
 * kind. Printing and equality recurse through arrays, dictionaries and the field dictionaries that
 * records supply.
 */
#include "platform/foundation/Value.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>

namespace platform {

namespace {
// The accessors return references, so a mismatch needs an object that outlives the call. These
// shared constants are that object.
const std::string kEmptyString;
const Value::Bytes kEmptyBytes;
const Value::Array kEmptyArray;
const Value::Dictionary kEmptyDictionary;
const Value kNull;

// Casting a NaN or out-of-range double to an integer is undefined in C++, so those cases are
// settled before the cast: NaN gives 0, 1e300 the largest int64_t, -2.9 gives -2. The bound is
// 2^63, the first double past the range.
int64_t truncateToInteger(double d) {
    if (std::isnan(d)) return 0;
    if (d >= 9.2233720368547758e18) return std::numeric_limits<int64_t>::max();
    if (d <= -9.2233720368547758e18) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(d);
}

// The platform's boolValue of a text: leading white space, an optional sign, then
// "Y", "y", "T", "t" or a digit 1-9 after any zeros.
bool textBool(const std::string& s) {
    // " +007" passes the space, the sign and the zeros and stops at 7: true. "00" runs out of text
    // and "no" stops at n: both false.
    size_t i = 0;
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    while (i < s.size() && s[i] == '0') ++i;
    if (i >= s.size()) return false;
    char c = s[i];
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

// Only quotes and backslashes are escaped; control characters go out as they are.
void appendQuoted(std::string& out, const std::string& s) {
    out += '"';
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    out += '"';
}

void describe(const Value& v, std::string& out) {
    char buf[64];
    switch (v.type()) {
    case Value::Type::Null: out += "null"; break;
    case Value::Type::Bool: out += v.boolValue() ? "true" : "false"; break;
    case Value::Type::Integer: out += std::to_string(v.integerValue()); break;
    case Value::Type::Real:
        // Seventeen significant digits keep different doubles apart, so 0.1 shows as
        // 0.10000000000000001. A whole real such as 2.0 prints as 2, like an integer.
        std::snprintf(buf, sizeof buf, "%.17g", v.doubleValue());
        out += buf;
        break;
    case Value::Type::String: appendQuoted(out, v.stringValue()); break;
    case Value::Type::Data:
        out += '<';
        for (uint8_t b : v.dataValue()) {
            std::snprintf(buf, sizeof buf, "%02x", b);
            out += buf;
        }
        out += '>';
        break;
    case Value::Type::Date:
        std::snprintf(buf, sizeof buf, "@%.3f", v.dateValue());
        out += buf;
        break;
    case Value::Type::Array: {
        out += '(';
        bool first = true;
        for (const auto& e : v.arrayValue()) {
            if (!first) out += ", ";
            first = false;
            describe(e, out);
        }
        out += ')';
        break;
    }
    case Value::Type::Dictionary: {
        out += '{';
        bool first = true;
        // The map is sorted by key, so equal contents print in the same order.
        for (const auto& [k, e] : v.dictionaryValue()) {
            if (!first) out += "; ";
            first = false;
            appendQuoted(out, k);
            out += " = ";
            describe(e, out);
        }
        out += '}';
        break;
    }
    case Value::Type::Record: {
        auto r = v.recordValue();
        out += r->className();
        describe(Value(r->encodeFields()), out);
        break;
    }
    }
}
}  // namespace

// A null pointer leaves the value of kind Null, so code that finds a record here can call it
// without a null test.
Value::Value(std::shared_ptr<Record> r) {
    if (r) v_ = std::move(r);
}

Value Value::data(const void* bytes, size_t size) {
    auto p = static_cast<const uint8_t*>(bytes);
    return Value(Bytes(p, p + size));
}

bool Value::boolValue() const {
    switch (type()) {
    case Type::Bool: return std::get<bool>(v_);
    case Type::Integer: return std::get<int64_t>(v_) != 0;
    // Any non-zero real is true, even 0.5, whose integerValue() is 0.
    case Type::Real: return std::get<double>(v_) != 0.0;
    case Type::String: return textBool(std::get<std::string>(v_));
    default: return false;
    }
}

int64_t Value::integerValue() const {
    switch (type()) {
    case Type::Bool: return std::get<bool>(v_) ? 1 : 0;
    case Type::Integer: return std::get<int64_t>(v_);
    case Type::Real: return truncateToInteger(std::get<double>(v_));
    // Text is not parsed: the string "12" gives 0 here, although its boolValue() is true.
    default: return 0;
    }
}

double Value::doubleValue() const {
    switch (type()) {
    case Type::Bool: return std::get<bool>(v_) ? 1.0 : 0.0;
    case Type::Integer: return static_cast<double>(std::get<int64_t>(v_));
    case Type::Real: return std::get<double>(v_);
    default: return 0.0;
    }
}

// The reference points into this value; copy the string if the value may change or go away first.
const std::string& Value::stringValue() const {
    if (auto p = std::get_if<std::string>(&v_)) return *p;
    return kEmptyString;
}

const Value::Bytes& Value::dataValue() const {
    if (auto p = std::get_if<Bytes>(&v_)) return *p;
    return kEmptyBytes;
}

double Value::dateValue() const {
    if (auto p = std::get_if<Date>(&v_)) return p->secondsSince1970;
    return 0;
}

const Value::Array& Value::arrayValue() const {
    if (auto p = std::get_if<Array>(&v_)) return *p;
    return kEmptyArray;
}

const Value::Dictionary& Value::dictionaryValue() const {
    if (auto p = std::get_if<Dictionary>(&v_)) return *p;
    return kEmptyDictionary;
}

std::shared_ptr<Record> Value::recordValue() const {
    if (auto p = std::get_if<std::shared_ptr<Record>>(&v_)) return *p;
    return nullptr;
}

Value::Array& Value::mutableArray() {
    // The old content is dropped: calling this on the integer 5 leaves an empty array.
    if (!isArray()) v_ = Array{};
    return std::get<Array>(v_);
}

Value::Dictionary& Value::mutableDictionary() {
    if (!isDictionary()) v_ = Dictionary{};
    return std::get<Dictionary>(v_);
}

const Value& Value::operator[](std::string_view key) const {
    if (auto p = std::get_if<Dictionary>(&v_)) {
        // The map's transparent comparator lets the view be looked up without building a string.
        auto it = p->find(key);
        if (it != p->end()) return it->second;
    }
    return kNull;
}

const Value& Value::at(size_t index) const {
    if (auto p = std::get_if<Array>(&v_)) {
        if (index < p->size()) return (*p)[index];
    }
    return kNull;
}

bool Value::contains(std::string_view key) const {
    if (auto p = std::get_if<Dictionary>(&v_)) return p->find(key) != p->end();
    return false;
}

size_t Value::size() const {
    switch (type()) {
    case Type::Array: return std::get<Array>(v_).size();
    case Type::Dictionary: return std::get<Dictionary>(v_).size();
    case Type::Data: return std::get<Bytes>(v_).size();
    default: return 0;
    }
}

bool Value::operator==(const Value& other) const {
    if (isNumber() && other.isNumber()) {
        // Integers compare exactly; with a real involved, as doubles.
        if (!isReal() && !other.isReal()) return integerValue() == other.integerValue();
        // Integers beyond 2^53 are rounded here: 9007199254740993 equals the real
        // 9007199254740992.0, though as two integers they would differ.
        return doubleValue() == other.doubleValue();
    }
    if (type() != other.type()) return false;
    if (isRecord()) {
        auto a = recordValue();
        auto b = other.recordValue();
        // The same object is equal at once, without encoding its fields.
        return a == b || a->isEqual(*b);
    }
    // Containers compare their elements through this same operator, so an array holding 1 equals
    // one holding 1.0.
    return v_ == other.v_;
}

std::string Value::description() const {
    std::string out;
    describe(*this, out);
    return out;
}

bool Record::isEqual(const Record& other) const {
    // Wrapping the fields in Values applies the same number and record rules to them.
    return className() == other.className() && Value(encodeFields()) == Value(other.encodeFields());
}

}  // namespace platform
