#pragma once
// One variant type for property-list-like data: user defaults, property lists, JSON,
// notification payloads and keyed archives all carry it.
//
// Kinds: null, bool, integer, real, string (UTF-8), data (bytes), date (seconds since
// 1970), array, dictionary (string keys, sorted) and record (an archivable object of
// the program's own). Booleans, integers and reals are all numbers: they compare by
// numeric value across kinds, and every number reads as any of the three.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace platform {

class Record;

class Value {
public:
    enum class Type { Null, Bool, Integer, Real, String, Data, Date, Array, Dictionary, Record };

    using Array = std::vector<Value>;
    using Dictionary = std::map<std::string, Value, std::less<>>;
    using Bytes = std::vector<uint8_t>;
    struct Date {
        double secondsSince1970 = 0;
        bool operator==(const Date&) const = default;
    };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : v_(b) {}
    template <typename T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>, int> = 0>
    Value(T i) : v_(static_cast<int64_t>(i)) {}
    template <typename T, std::enable_if_t<std::is_floating_point_v<T>, int> = 0>
    Value(T d) : v_(static_cast<double>(d)) {}
    Value(const char* s) : v_(std::string(s ? s : "")) {}
    Value(std::string s) : v_(std::move(s)) {}
    Value(std::string_view s) : v_(std::string(s)) {}
    Value(Bytes b) : v_(std::move(b)) {}
    Value(Date d) : v_(d) {}
    Value(Array a) : v_(std::move(a)) {}
    Value(Dictionary d) : v_(std::move(d)) {}
    Value(std::shared_ptr<Record> r);

    static Value date(double secondsSince1970) { return Value(Date{secondsSince1970}); }
    static Value data(const void* bytes, size_t size);

    Type type() const { return static_cast<Type>(v_.index()); }
    bool isNull() const { return type() == Type::Null; }
    bool isNumber() const { return type() == Type::Bool || type() == Type::Integer || type() == Type::Real; }
    bool isBool() const { return type() == Type::Bool; }
    bool isInteger() const { return type() == Type::Integer; }
    bool isReal() const { return type() == Type::Real; }
    bool isString() const { return type() == Type::String; }
    bool isData() const { return type() == Type::Data; }
    bool isDate() const { return type() == Type::Date; }
    bool isArray() const { return type() == Type::Array; }
    bool isDictionary() const { return type() == Type::Dictionary; }
    bool isRecord() const { return type() == Type::Record; }

    // Numbers convert among themselves: reals truncate toward zero to integers, and any
    // non-zero number is true. A string answers boolValue() as the platform's text does
    // ("YES", "true", "1"... are true); every other kind gives false / 0.
    bool boolValue() const;
    int64_t integerValue() const;
    int32_t intValue() const { return static_cast<int32_t>(integerValue()); }
    double doubleValue() const;
    float floatValue() const { return static_cast<float>(doubleValue()); }

    // The stored thing, or an empty one when the value is of another kind.
    const std::string& stringValue() const;
    const Bytes& dataValue() const;
    double dateValue() const;  // seconds since 1970; 0 for other kinds
    const Array& arrayValue() const;
    const Dictionary& dictionaryValue() const;
    std::shared_ptr<Record> recordValue() const;
    // Records of one class: the record cast to T, or null.
    template <typename T>
    std::shared_ptr<T> recordAs() const {
        return std::dynamic_pointer_cast<T>(recordValue());
    }

    // Mutable access; turns a value of another kind into an empty one of this kind first.
    Array& mutableArray();
    Dictionary& mutableDictionary();

    // Dictionary lookup: the entry, or a null value when absent or not a dictionary.
    const Value& operator[](std::string_view key) const;
    // Array element, or a null value when out of range or not an array.
    const Value& at(size_t index) const;
    bool contains(std::string_view key) const;
    size_t size() const;  // elements of an array or dictionary, bytes of data, 0 otherwise

    // Numbers equal across kinds; records by their own isEqual; others by content.
    bool operator==(const Value& other) const;
    bool operator!=(const Value& other) const { return !(*this == other); }

    // A short debugging description, e.g. {"a" = (1, 2.5, "x")}.
    std::string description() const;

private:
    std::variant<std::monostate, bool, int64_t, double, std::string, Bytes, Date, Array, Dictionary,
                 std::shared_ptr<Record>>
        v_;
};

// An object of the program's own that can travel inside a Value and be archived: it names
// its class and gives its fields as a dictionary. KeyedArchive restores it through the
// factory registered for that class name.
class Record {
public:
    virtual ~Record() = default;
    virtual std::string className() const = 0;
    virtual Value::Dictionary encodeFields() const = 0;
    // Default: same class name and equal fields.
    virtual bool isEqual(const Record& other) const;
};

}  // namespace platform
