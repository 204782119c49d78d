#pragma once
// The gesture files' JSON: an object from gesture name to the points of a stroke, each
// point a bare two-number array. Written by our own writer in one fixed form ("[%f,%f]"
// points, six decimals, no white space); read by the JSON reader, which accepts any JSON
// of that shape.
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "app/gesture/recognizer/GesturePoint.h"

class GesturePointsJson {
public:
    using PointMap = std::map<std::string, GesturePoints>;

    // Nothing when a point is not finite (JSON has no form for it).
    [[nodiscard]] static std::optional<std::string> write(const PointMap& map);

    // How a member whose value is not a list of [x, y] number pairs is taken.
    enum class BadMember { FailAll, Skip };
    // Nothing (and the reason) for text that is not a JSON object, and, with FailAll, for
    // one whose members are not all lists of pairs. Numbers beyond a float's range are not
    // finite and count as bad.
    [[nodiscard]] static std::optional<PointMap> read(std::string_view text, BadMember badMember,
                                                      std::string* error = nullptr);

    // The members of a damaged file that are still whole, wherever they stand in it (in
    // the writer's form).
    static PointMap readWholeMembers(std::string_view text);

    // Reads a file; a missing or unreadable file reads as nothing with its reason.
    [[nodiscard]] static std::optional<PointMap> readFile(const std::string& path, BadMember badMember,
                                                          std::string* error = nullptr);
    // Writes atomically; false when a point is not finite or the file cannot be written.
    [[nodiscard]] static bool writeFile(const std::string& path, const PointMap& map);
};
