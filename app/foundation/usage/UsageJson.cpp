#include "app/foundation/usage/UsageJson.h"

#include <cmath>
#include <cstdio>

namespace usage_json {

namespace {

void writeString(const std::string& s, std::string& out) {
    out += '"';
    for (unsigned char c : s) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '/': out += "\\/"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    out += '"';
}

void writeNumber(double d, std::string& out) {
    if (!std::isfinite(d)) {
        out += "0";
        return;
    }
    char buf[40];
    if (d == std::floor(d) && std::fabs(d) < 1e17)
        std::snprintf(buf, sizeof buf, "%.0f", d);  // whole numbers, timestamps included, without a fraction
    else
        std::snprintf(buf, sizeof buf, "%.17g", d);
    out += buf;
}

void writeValue(const platform::Value& v, std::string& out) {
    using T = platform::Value::Type;
    switch (v.type()) {
    case T::Bool: out += v.boolValue() ? "true" : "false"; break;
    case T::Integer: out += std::to_string(v.integerValue()); break;
    case T::Real: writeNumber(v.doubleValue(), out); break;
    case T::String: writeString(v.stringValue(), out); break;
    case T::Date: writeNumber(v.dateValue(), out); break;
    case T::Array: {
        out += '[';
        bool first = true;
        for (const auto& e : v.arrayValue()) {
            if (!first) out += ',';
            first = false;
            writeValue(e, out);
        }
        out += ']';
        break;
    }
    case T::Dictionary: {
        out += '{';
        bool first = true;
        for (const auto& [k, e] : v.dictionaryValue()) {
            if (!first) out += ',';
            first = false;
            writeString(k, out);
            out += ':';
            writeValue(e, out);
        }
        out += '}';
        break;
    }
    default: out += "null"; break;
    }
}

}  // namespace

std::string write(const platform::Value& value) {
    std::string out;
    writeValue(value, out);
    return out;
}

}  // namespace usage_json
