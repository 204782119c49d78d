/*
 * Converts between JSON text and Value. Reading lets jsoncpp build its own tree, which fromJson()
 * then copies recursively into a Value. Writing skips jsoncpp: writeValue() recurses over the
 * Value and appends to one string, and a single value without a JSON form makes the whole write
 * fail. Both directions share one nesting limit.
 */
#include "platform/foundation/Json.h"

#include <cctype>
#include <vector>

#include <json/json.h>

#include <charconv>
#include <cmath>
#include <exception>
#include <memory>

#include "platform/base/JsonEscape.h"

namespace platform {

namespace {
// Bounds the recursion, and so the stack use, of reading and writing alike.
constexpr int kMaxDepth = 256;

std::optional<Value> fromJson(const ::Json::Value& j) {
    switch (j.type()) {
    case ::Json::nullValue: return Value();
    case ::Json::booleanValue: return Value(j.asBool());
    case ::Json::intValue: return Value(static_cast<int64_t>(j.asInt64()));
    case ::Json::uintValue: {
        uint64_t u = j.asUInt64();
        // Integers beyond INT64_MAX do not fit int64_t and become the nearest double:
        // 9223372036854775807 stays an integer, 9223372036854775808 turns real.
        if (u > static_cast<uint64_t>(INT64_MAX)) return Value(static_cast<double>(u));
        return Value(static_cast<int64_t>(u));
    }
    case ::Json::realValue: return Value(j.asDouble());
    case ::Json::stringValue: return Value(j.asString());
    case ::Json::arrayValue: {
        Value::Array a;
        a.reserve(j.size());
        for (const auto& e : j) {
            auto v = fromJson(e);
            if (!v) return std::nullopt;
            a.push_back(std::move(*v));
        }
        return Value(std::move(a));
    }
    case ::Json::objectValue: {
        Value::Dictionary d;
        for (auto it = j.begin(); it != j.end(); ++it) {
            auto v = fromJson(*it);
            if (!v) return std::nullopt;
            d[it.name()] = std::move(*v);
        }
        return Value(std::move(d));
    }
    }
    return std::nullopt;
}

void writeString(std::string& out, const std::string& s, bool escapeSlash) { json::appendQuoted(out, s, escapeSlash); }

// Returns false as soon as something cannot be written, leaving partial text in `out`; write()
// discards it. The outermost value has depth 0, and depth also sets the indentation.
bool writeValue(std::string& out, const Value& v, const Json::WriteOptions& o, int depth) {
    if (depth > kMaxDepth) return false;
    auto newline = [&](int level) {
        if (!o.pretty) return;
        out += '\n';
        out.append(static_cast<size_t>(level) * 2, ' ');
    };
    switch (v.type()) {
    case Value::Type::Null: out += "null"; return true;
    case Value::Type::Bool: out += v.boolValue() ? "true" : "false"; return true;
    case Value::Type::Integer: out += std::to_string(v.integerValue()); return true;
    case Value::Type::Real: {
        double d = v.doubleValue();
        // JSON has no notation for infinity or NaN.
        if (!std::isfinite(d)) return false;
        char buf[64];
        // The shortest form of a double takes at most 24 characters, so the buffer cannot run out
        // and the error code needs no test. A whole real such as 2.0 comes out as "2", which
        // parse() returns as an Integer.
        auto r = std::to_chars(buf, buf + sizeof buf, d);
        out.append(buf, r.ptr);
        return true;
    }
    case Value::Type::String: writeString(out, v.stringValue(), o.escapeSlash); return true;
    case Value::Type::Array: {
        out += '[';
        bool first = true;
        for (const auto& e : v.arrayValue()) {
            if (!first) out += ',';
            first = false;
            newline(depth + 1);
            if (!writeValue(out, e, o, depth + 1)) return false;
        }
        // With no elements `first` is still true, so an empty array stays "[]" even in pretty
        // form.
        if (!first) newline(depth);
        out += ']';
        return true;
    }
    case Value::Type::Dictionary: {
        out += '{';
        bool first = true;
        for (const auto& [k, e] : v.dictionaryValue()) {
            if (!first) out += ',';
            first = false;
            newline(depth + 1);
            writeString(out, k, o.escapeSlash);
            out += o.pretty ? " : " : ":";
            if (!writeValue(out, e, o, depth + 1)) return false;
        }
        if (!first) newline(depth);
        out += '}';
        return true;
    }
    default: return false;  // data, dates and records have no JSON form
    }
}
}  // namespace

std::optional<Value> Json::parse(std::string_view text, std::string* error) {
    ::Json::CharReaderBuilder builder;
    ::Json::CharReaderBuilder::strictMode(&builder.settings_);
    // These two settings must follow strictMode(), which assigns both itself and would overwrite
    // them.
    builder.settings_["stackLimit"] = kMaxDepth;
    // Repeated keys are accepted and the last one wins: {"a":1,"a":2} gives 2 for "a".
    builder.settings_["rejectDupKeys"] = false;
    std::unique_ptr<::Json::CharReader> reader(builder.newCharReader());
    ::Json::Value root;
    std::string errs;
    bool ok = false;
    // Refused text and an exception both end with `ok` false and the message in `errs`, so callers
    // see one kind of failure.
    try {
        ok = reader->parse(text.data(), text.data() + text.size(), &root, &errs);
    } catch (const std::exception& e) {  // jsoncpp throws when nesting passes the limit
        errs = e.what();
    }
    if (!ok) {
        if (error) *error = errs;
        return std::nullopt;
    }
    auto v = fromJson(root);
    if (!v && error) *error = "unsupported value";
    return v;
}

std::optional<std::string> Json::write(const Value& value, const WriteOptions& options) {
    std::string out;
    if (!writeValue(out, value, options, 0)) return std::nullopt;
    return out;
}

}  // namespace platform
