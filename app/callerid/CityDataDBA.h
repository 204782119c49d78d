#pragma once
// The number-data package records: table CITY of data.sqlite, one row per city id and
// state (installed or offered). Class operations callable from any thread; all but the
// batch delete run on the foreground connection, the batch delete on the background
// one. Values are bound, never spliced into the SQL. Failures are silent: a query then
// answers nil or an empty array.
#include <memory>
#include <string>
#include <vector>

#include "app/search/YellowCityModel.h"

class CityDataDBA {
public:
    using CityList = std::vector<std::shared_ptr<YellowCityModel>>;

    static std::shared_ptr<YellowCityModel> queryInstallCityById(const std::string& cityId);
    static std::shared_ptr<YellowCityModel> queryUnstallCityById(const std::string& cityId);
    static CityList queryAllInstallCity();
    // Offered packages of cities that are not installed.
    static CityList queryAllUnloadCity();
    // The same, only rows with both versions set.
    static CityList queryAllValidateUnloadCity();
    // Rewrites paths, versions and sizes of the row of the record's city id and state.
    static void updateCity(const YellowCityModel& city);
    // A new row; an existing row of the same id and state stays. An installed city other
    // than "nation" then has the unidentified cached numbers looked up again.
    static void insertCity(const YellowCityModel& city);
    static void deleteInstallCityById(const std::string& cityId);
    // Deletes the installed rows of the cities in one transaction, all or none.
    static void deleteInstallCitys(const CityList& cities);
};
