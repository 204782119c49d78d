#pragma once
// What the wrapper's number-data loading needs of caller identification, which sits
// above the search library: the package records of the table CITY and the caller
// identity made from an offline answer. Caller identification installs it.
#include <memory>
#include <string>
#include <vector>

class CallerIDInfoModel;
class YellowCityModel;
namespace tallis {
class YellowSearchResult;
}

class ICallerTellData {
public:
    virtual ~ICallerTellData() = default;
    virtual std::shared_ptr<YellowCityModel> queryInstallCityById(const std::string& cityId) = 0;
    virtual std::vector<std::shared_ptr<YellowCityModel>> queryAllInstallCity() = 0;
    virtual void insertCity(const YellowCityModel& city) = 0;
    virtual void updateCity(const YellowCityModel& city) = 0;
    virtual void deleteInstallCitys(const std::vector<std::shared_ptr<YellowCityModel>>& cities) = 0;
    virtual std::shared_ptr<CallerIDInfoModel> callerIdentity(const std::string& number,
                                                              const tallis::YellowSearchResult& result) = 0;
};
