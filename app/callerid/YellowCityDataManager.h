#pragma once
// The number-data package folders ("/cityData/<id>/" in the documents folder) and the
// launch-time loading of the installed packages into the contact engine.
#include <string>

class YellowCityDataManager {
public:
    // Gives the shared engine wrapper the package records and starts its loading on a
    // background-priority worker; returns at once.
    static void initCallerTellSearch();
    static std::string relativePathCityData(const std::string& cityId);
    static std::string sourcePathCityData(const std::string& relative);
};
