/*
 * Converts between gesture point lists and their JSON text, in memory or through a file. Strict
 * and lenient reading share one parser and one check per member, and differ only in whether a bad
 * member fails the whole read. Damaged text that no longer parses as a whole can go to
 * readWholeMembers, which cuts out single members by hand and passes each through the strict read.
 */
#include "app/gesture/recognizer/GesturePointsJson.h"

#include <cctype>
#include <cmath>
#include <cstdio>

#include "platform/base/JsonEscape.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Json.h"

using platform::Value;

std::optional<std::string> GesturePointsJson::write(const PointMap& map) {
    std::string out = "{";
    bool firstMember = true;
    for (const auto& [name, points] : map) {
        if (!firstMember) out += ',';
        firstMember = false;
        platform::json::appendQuoted(out, name);
        out += ":[";
        for (size_t i = 0; i < points.size(); ++i) {
            const double x = points[i].x, y = points[i].y;
            // "%f" would print such a value as a word like nan or inf, which is not JSON, so the
            // whole write is given up.
            if (!std::isfinite(x) || !std::isfinite(y)) return std::nullopt;
            // Large enough for any two floats: each takes at most 47 characters (sign, 39 digits,
            // point, 6 decimals), which makes 98 with the brackets, comma and terminator.
            char buf[128];
            std::snprintf(buf, sizeof buf, "[%f,%f]", x, y);
            if (i > 0) out += ',';
            out += buf;
        }
        out += ']';
    }
    out += '}';
    return out;
}

namespace {

// The points of one member, or nothing when it is not a list of finite [x, y] pairs.
std::optional<GesturePoints> pointsOf(const Value& value) {
    if (!value.isArray()) return std::nullopt;
    // An empty list passes as a member without points; a required length is for the caller to
    // check.
    GesturePoints points;
    points.reserve(value.arrayValue().size());
    for (const Value& pair : value.arrayValue()) {
        if (!pair.isArray() || pair.arrayValue().size() != 2) return std::nullopt;
        const Value& x = pair.arrayValue()[0];
        const Value& y = pair.arrayValue()[1];
        if (!x.isNumber() || !y.isNumber()) return std::nullopt;
        const GesturePoint p{x.floatValue(), y.floatValue()};
        // Checked after narrowing to float, so 1e39, a valid JSON number, is refused here.
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return std::nullopt;
        points.push_back(p);
    }
    return points;
}

}  // namespace

std::optional<GesturePointsJson::PointMap> GesturePointsJson::read(std::string_view text, BadMember badMember,
                                                                   std::string* error) {
    auto parsed = platform::Json::parse(text, error);
    if (!parsed) return std::nullopt;
    if (!parsed->isDictionary()) {
        if (error) *error = "not a JSON object";
        return std::nullopt;
    }
    PointMap map;
    for (const auto& [name, value] : parsed->dictionaryValue()) {
        auto points = pointsOf(value);
        if (points) {
            map.emplace(name, std::move(*points));
        } else if (badMember == BadMember::FailAll) {
            if (error) *error = "member \"" + name + "\" is not a list of [x,y] number pairs";
            return std::nullopt;
        }
    }
    return map;
}

std::optional<GesturePointsJson::PointMap> GesturePointsJson::readFile(const std::string& path, BadMember badMember,
                                                                       std::string* error) {
    auto text = platform::Files::readTextFile(path);
    if (!text) {
        if (error) *error = "cannot read " + path;
        return std::nullopt;
    }
    return read(*text, badMember, error);
}

// For {"a":[[1,2]],"b":[[3, the member a is returned, while b reaches the end of the text with its
// brackets open and is passed over.
GesturePointsJson::PointMap GesturePointsJson::readWholeMembers(std::string_view text) {
    // Each member is a name, then ":[", then nothing but numbers, commas and brackets up
    // to the bracket that closes the list: such a stretch is read on its own.
    auto escaped = [&](size_t quote) {
        // A quote is escaped when an odd number of backslashes stands directly before it: \" is
        // part of a name, but in \\" the quote ends it.
        size_t slashes = 0;
        while (quote > slashes && text[quote - slashes - 1] == '\\') ++slashes;
        return slashes % 2 == 1;
    };
    PointMap map;
    for (size_t at = text.find("\":["); at != std::string_view::npos; at = text.find("\":[", at + 1)) {
        if (escaped(at)) continue;
        size_t open = at;
        // Walks back from the name's closing quote to its opening one, stepping over escaped
        // quotes.
        while (open > 0 && (text[--open] != '"' || escaped(open))) {}
        // A member follows "{" or ",". At index 0 nothing can stand before it, and testing that
        // first keeps open - 1 in range.
        if (open == 0 || text[open] != '"' || (text[open - 1] != '{' && text[open - 1] != ',')) continue;
        // Index of the "[" that opens the list, so depth becomes 1 on the first pass.
        size_t end = at + 2;
        int depth = 0;
        for (; end < text.size(); ++end) {
            const char c = text[end];
            if (c == '[') {
                ++depth;
            } else if (c == ']') {
                if (--depth == 0) break;
            } else if (!std::isdigit(static_cast<unsigned char>(c)) && c != ',' && c != '.' && c != '-') {
                break;
            }
        }
        if (end == text.size() || text[end] != ']' || depth != 0) continue;
        // Balanced brackets do not prove pairs of numbers, so the stretch is wrapped as an object
        // of its own and read strictly. When a name occurs twice, the first whole member stays.
        const std::string member = "{" + std::string(text.substr(open, end + 1 - open)) + "}";
        if (auto one = read(member, BadMember::FailAll))
            for (auto& [name, points] : *one) map.emplace(name, std::move(points));
    }
    return map;
}

bool GesturePointsJson::writeFile(const std::string& path, const PointMap& map) {
    // The text is complete before the file is touched, so a non-finite point leaves the old file
    // in place.
    auto text = write(map);
    return text && platform::Files::writeFileAtomically(path, *text);
}
