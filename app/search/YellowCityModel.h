#pragma once
// One number-data package as the table CITY records it: installed (isDown) or offered.
// Also names the package folders: "/cityData/<id>/" relative to the documents folder.
#include <cstdint>
#include <optional>
#include <string>

class YellowCityModel {
public:
    std::optional<std::string> cityID;
    std::optional<std::string> cityName;
    std::optional<std::string> mainVersion;
    std::optional<std::string> mainPath;
    int32_t mainSize = 0;
    std::optional<std::string> updateVersion;
    std::optional<std::string> updatePath;
    int32_t updateSize = 0;
    bool isDown = false;

    // A copy of another record, marked not installed.
    static YellowCityModel initWithCloudData(const YellowCityModel& other);

    // The package folder relative to the documents folder ("/cityData/%@/").
    static std::string relativeFolder(const std::string& cityId);
    // The documents folder with the relative folder appended.
    static std::string absoluteFolder(const std::string& relative);
    // The absolute folder of a relative one that names a folder inside "cityData"
    // (no "..", no link on the way), or nothing.
    static std::optional<std::string> confinedFolder(const std::string& relative);
    // Whether a city id may name a folder: ASCII letters and digits only.
    static bool isSafeCityId(const std::string& cityId);
};
