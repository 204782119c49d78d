/*
 * Builds city-package records and turns a city id into folder paths under the documents folder;
 * the confined form refuses a path that does not lead to a folder inside cityData.
 */
#include "app/search/YellowCityModel.h"

#include "platform/foundation/Files.h"

YellowCityModel YellowCityModel::initWithCloudData(const YellowCityModel& other) {
    YellowCityModel copy = other;
    copy.isDown = false;
    return copy;
}

std::string YellowCityModel::relativeFolder(const std::string& cityId) { return "/cityData/" + cityId + "/"; }

std::string YellowCityModel::absoluteFolder(const std::string& relative) {
    return platform::Files::join(platform::Files::documentsDirectory(), relative);
}

std::optional<std::string> YellowCityModel::confinedFolder(const std::string& relative) {
    constexpr const char* kPrefix = "/cityData/";
    if (!relative.starts_with(kPrefix)) return std::nullopt;
    // With the trailing slashes gone, "/cityData/0755/" leaves "0755", while "/cityData/" leaves
    // nothing and is refused, since it would name cityData itself.
    std::string rest = relative.substr(std::char_traits<char>::length(kPrefix));
    while (!rest.empty() && rest.back() == '/') rest.pop_back();
    if (rest.empty() || rest == ".") return std::nullopt;
    const std::string cityData = platform::Files::join(platform::Files::documentsDirectory(), "cityData");
    return platform::Files::pathInside(cityData, rest);
}

bool YellowCityModel::isSafeCityId(const std::string& cityId) {
    if (cityId.empty()) return false;
    // Each byte must pass, so a UTF-8 name such as "深圳" fails at its first byte.
    for (char c : cityId)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    return true;
}
