/*
 * Converts messages to and from JSON by walking the field tables that findMessageClass returns, so
 * no message class needs code of its own here. Writing goes from marshal through writeMessage to
 * fieldValue, which comes back to writeMessage for nested messages. Reading goes from unmarshal
 * through readValue and readMember to readField, which calls readValue again for a child. A false
 * from any level of reading stops the whole read, and fields filled before that keep their new
 * values.
 */
#include "calder/JsonMarshaller.h"

#include <climits>
#include <cmath>
#include <json/reader.h>
#include <json/value.h>
#include <memory>

#include "calder/JsonText.h"
#include "calder/MessageBase.h"

namespace calder {
namespace {

// The key given to values that have no name of their own: elements of an unnamed array and bare
// scalars. A class receives them only if it has a field under this key; otherwise they are ignored
// like other unknown keys.
const char* const kNoName = "NONAME";

bool isNumber(const Json::Value& v) {
    return v.type() == Json::intValue || v.type() == Json::uintValue || v.type() == Json::realValue;
}

// An integer field takes a number or a boolean: the value as a double,
// truncated toward zero; values beyond the signed 64-bit range saturate.
bool readInteger(const Json::Value& v, long long& out) {
    if (v.type() == Json::booleanValue) {
        out = v.asBool() ? 1 : 0;
        return true;
    }
    if (!isNumber(v)) return false;
    const double d = v.asDouble();
    // NaN fails both range tests below and would reach the cast, which is undefined for it. The
    // upper limit rounds to 2^63 as a double, the first value that does not fit, hence >= and not
    // >.
    if (std::isnan(d))
        out = 0;
    else if (d >= 9223372036854775807.0)
        out = LLONG_MAX;
    else if (d <= -9223372036854775808.0)
        out = LLONG_MIN;
    else
        out = static_cast<long long>(d);
    return true;
}

// A real field takes a number written with a fraction or an exponent, or an
// integer beyond the signed 32-bit range; an ordinary integer such as 30 is refused.
bool readReal(const Json::Value& v, double& out) {
    switch (v.type()) {
    case Json::realValue: break;
    case Json::intValue:
        // 30 is refused, but 30.0 arrives as a real and 3000000000 lies beyond INT_MAX, so both
        // are accepted.
        if (v.asLargestInt() >= INT_MIN && v.asLargestInt() <= INT_MAX) return false;
        break;
    case Json::uintValue: break;  // only values beyond the signed 64-bit range
    default: return false;
    }
    out = v.asDouble();
    return true;
}

Json::Value textValue(const std::string& s) { return Json::Value(s.c_str()); }  // up to the first NUL

// Set means different from the type's zero or empty value, so an Integer explicitly given 0 looks
// the same as one never assigned. A nested message counts as set as soon as it exists, even if its
// own fields are all empty. The casts rely on f.kind matching the real type behind f.ref.
bool isSet(const FieldDesc& f, MessageBase& m) {
    void* p = f.ref(m);
    switch (f.kind) {
    case FieldKind::Text: return !static_cast<Text*>(p)->empty();
    case FieldKind::Integer: return *static_cast<Integer*>(p) != 0;
    case FieldKind::Flag: return *static_cast<Flag*>(p);
    case FieldKind::Real: return *static_cast<Real*>(p) != 0.0;
    case FieldKind::Nested: return f.nested->get(p) != nullptr;
    case FieldKind::MessageList: return f.nested->size(p) != 0;
    case FieldKind::TextList: return !static_cast<TextList*>(p)->empty();
    case FieldKind::IntegerList: return !static_cast<IntegerList*>(p)->empty();
    case FieldKind::FlagList: return !static_cast<FlagList*>(p)->empty();
    }
    return false;
}

// A null child gives {}. A child whose class has a root field replaces the object with that
// field's value, so the result may be an array or a scalar.
Json::Value writeChild(const MessageBase* child) {
    Json::Value v(Json::objectValue);
    if (child) (void)JsonMarshaller::writeMessage(*child, v);  // every child class is in the catalogue
    return v;
}

Json::Value fieldValue(const FieldDesc& f, MessageBase& m) {
    void* p = f.ref(m);
    switch (f.kind) {
    case FieldKind::Text: return textValue(*static_cast<Text*>(p));
    // Goes through double, which is exact up to 2^53: 9007199254740993 is written as
    // 9007199254740992.
    case FieldKind::Integer: return Json::Value(static_cast<double>(*static_cast<Integer*>(p)));
    case FieldKind::Flag: return Json::Value(*static_cast<Flag*>(p));
    case FieldKind::Real: return Json::Value(*static_cast<Real*>(p));
    case FieldKind::Nested: {
        const MessageBase* child = f.nested->get(p);
        if (child) return writeChild(child);
        // An always-written nested message that is absent: its defaults.
        std::unique_ptr<MessageBase> defaults = f.nested->create();
        return writeChild(defaults.get());
    }
    case FieldKind::MessageList: {
        Json::Value a(Json::arrayValue);
        const std::size_t n = f.nested->size(p);
        for (std::size_t i = 0; i < n; ++i) a.append(writeChild(f.nested->at(p, i)));  // null: {}
        return a;
    }
    case FieldKind::TextList: {
        Json::Value a(Json::arrayValue);
        for (const std::string& s : *static_cast<TextList*>(p)) a.append(textValue(s));
        return a;
    }
    case FieldKind::IntegerList: {
        Json::Value a(Json::arrayValue);
        for (long long i : *static_cast<IntegerList*>(p)) a.append(Json::Value(static_cast<double>(i)));
        return a;
    }
    case FieldKind::FlagList: {
        Json::Value a(Json::arrayValue);
        for (bool b : *static_cast<FlagList*>(p)) a.append(Json::Value(b));
        return a;
    }
    }
    return Json::Value();
}

// Stores one value, never a whole array, because readValue passes array elements one at a time.
// List kinds append and the others overwrite: ["a","b"] ends as both entries in a TextList but as
// "b" in a Text. A value of the wrong type gives false.
bool readField(const FieldDesc& f, MessageBase& m, const Json::Value& v) {
    void* p = f.ref(m);
    switch (f.kind) {
    case FieldKind::Text:
        if (v.type() != Json::stringValue) return false;
        *static_cast<Text*>(p) = v.asString();
        return true;
    case FieldKind::Integer: return readInteger(v, *static_cast<Integer*>(p));
    case FieldKind::Flag:
        if (v.type() != Json::booleanValue) return false;
        *static_cast<Flag*>(p) = v.asBool();
        return true;
    case FieldKind::Real: return readReal(v, *static_cast<Real*>(p));
    case FieldKind::Nested: {
        // The child is filled before it is put in place, so a failed read leaves the old child
        // there. A successful one replaces the old child and does not merge with it.
        std::unique_ptr<MessageBase> child = f.nested->create();
        if (!JsonMarshaller::readValue(*child, v)) return false;
        f.nested->reset(p, std::move(child));
        return true;
    }
    case FieldKind::MessageList: {
        std::unique_ptr<MessageBase> child = f.nested->create();
        // A null element reads as success and appends a child with default values, whereas null in
        // a list of texts, integers or flags fails the read.
        if (!JsonMarshaller::readValue(*child, v)) return false;
        f.nested->append(p, std::move(child));
        return true;
    }
    case FieldKind::TextList:
        if (v.type() != Json::stringValue) return false;
        static_cast<TextList*>(p)->push_back(v.asString());
        return true;
    case FieldKind::IntegerList: {
        long long i = 0;
        if (!readInteger(v, i)) return false;
        static_cast<IntegerList*>(p)->push_back(i);
        return true;
    }
    case FieldKind::FlagList:
        if (v.type() != Json::booleanValue) return false;
        static_cast<FlagList*>(p)->push_back(v.asBool());
        return true;
    }
    return false;
}

}  // namespace

bool JsonMarshaller::writeMessage(const MessageBase& message, Json::Value& value) {
    const MessageClass* cls = findMessageClass(message.className());
    if (!cls) return false;
    MessageBase& m = const_cast<MessageBase&>(message);  // writers only read
    // A root field stands for the whole message: its value is written without a surrounding object
    // or key, and the class's other fields are not written.
    if (const FieldDesc* root = cls->root()) {
        value = fieldValue(*root, m);
        return true;
    }
    for (const FieldDesc& f : cls->fields) {
        if (f.written == Written::WhenSet && !isSet(f, m)) continue;
        value[f.key] = fieldValue(f, m);
    }
    return true;
}

bool JsonMarshaller::readMember(MessageBase& message, const std::string& key, const Json::Value& value) {
    const MessageClass* cls = findMessageClass(message.className());
    // A class missing from the catalogue fails the read, unlike a missing key.
    if (!cls) return false;
    const FieldDesc* f = cls->find(key);
    if (!f) return true;  // keys the class does not know are ignored
    return readField(*f, message, value);
}

// Splits a JSON value into single values for readMember. Null changes nothing and succeeds, which
// is how a child keeps its defaults.
bool JsonMarshaller::readValue(MessageBase& message, const Json::Value& value) {
    switch (value.type()) {
    case Json::nullValue: return true;
    case Json::arrayValue:
        for (Json::ArrayIndex i = 0; i < value.size(); ++i)
            if (!readMember(message, kNoName, value[i])) return false;
        return true;
    case Json::objectValue:
        for (auto it = value.begin(); it != value.end(); ++it) {
            const Json::Value& member = *it;
            // Leaves the field as it was; passed on, a null would be refused by a text or number
            // field and end the read.
            if (member.isNull()) continue;
            const std::string key = it.name();
            // Only one level is unpacked. {"k":[]} makes no call and leaves the field untouched,
            // {"k":[1,2]} appends twice to an integer list, and {"k":[[1,2]]} hands over an array,
            // which that list refuses.
            if (member.type() == Json::arrayValue) {
                for (Json::ArrayIndex i = 0; i < member.size(); ++i)
                    if (!readMember(message, key, member[i])) return false;
            } else if (!readMember(message, key, member)) {
                return false;
            }
        }
        return true;
    default: return readMember(message, kNoName, value);
    }
}

bool JsonMarshaller::marshal(const MessageBase& message, std::string& text) {
    Json::Value root(Json::objectValue);
    (void)writeMessage(message, root);  // an unknown class writes an empty object
    writeJson(root, text);
    text += '\n';
    return true;
}

bool JsonMarshaller::unmarshal(const std::string& text, MessageBase& message) {
    const std::string doc(text.c_str());  // up to the first NUL byte
    Json::CharReaderBuilder builder;
    builder["allowComments"] = true;
    // Lets a bare scalar be the whole document; readValue has a case for it.
    builder["strictRoot"] = false;
    // The last of several equal keys wins: {"a":1,"a":2} reads as 2.
    builder["rejectDupKeys"] = false;
    // Text after the first complete value is ignored and does not fail the parse.
    builder["failIfExtra"] = false;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    bool parsed = false;
    try {
        parsed = reader->parse(doc.data(), doc.data() + doc.size(), &root, &errors);
    } catch (const std::exception&) {
        parsed = false;  // the reader throws when nesting exceeds its limit
    }
    // Nothing has touched the message yet, so text that does not parse, empty text included,
    // leaves it unchanged.
    if (!parsed) return false;
    return readValue(message, root);
}

}  // namespace calder
