#include "calder/JsonText.h"

#include <charconv>
#include <cmath>
#include <json/value.h>

#include "platform/base/JsonEscape.h"

namespace calder {

std::string formatJsonNumber(double value) {
    if (!std::isfinite(value)) return "null";
    char buf[64];
    // "%.16g" decides between the fixed and the exponent form; the fixed form
    // it gives is "%#.16g" with trailing zeros and a bare point removed.
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 16);
    std::string text(buf, r.ptr);
    if (text.find('e') == std::string::npos) return text;
    // Exponent form: all sixteen digits, never trimmed ("1.000000000000000e-10").
    r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 15);
    return std::string(buf, r.ptr);
}

void writeJson(const Json::Value& value, std::string& out) {
    switch (value.type()) {
    case Json::nullValue: out += "null"; break;
    case Json::intValue:
    case Json::uintValue:
    case Json::realValue: out += formatJsonNumber(value.asDouble()); break;
    case Json::booleanValue: out += value.asBool() ? "true" : "false"; break;
    case Json::stringValue: {
        const char* b = nullptr;
        const char* e = nullptr;
        value.getString(&b, &e);
        platform::json::appendQuoted(out, std::string_view(b, b ? static_cast<std::size_t>(e - b) : 0));
        break;
    }
    case Json::arrayValue: {
        out += '[';
        for (Json::ArrayIndex i = 0; i < value.size(); ++i) {
            if (i) out += ',';
            writeJson(value[i], out);
        }
        out += ']';
        break;
    }
    case Json::objectValue: {
        out += '{';
        bool first = true;
        // jsoncpp keeps members in byte-wise key order.
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (!first) out += ',';
            first = false;
            const std::string key = it.name();
            platform::json::appendQuoted(out, key);
            out += ':';
            writeJson(*it, out);
        }
        out += '}';
        break;
    }
    }
}

}  // namespace calder
