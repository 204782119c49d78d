/*
 * Connects the installed number-data packages to the contact engine and turns package ids into
 * folders. An adapter passes the engine's package reads and writes on to CityDataDBA and builds
 * caller identities from its search results. Start-up installs that adapter in the shared engine
 * first and only then queues the load, which runs on a background worker and calls back into the
 * adapter. The folder functions keep no state and leave the path rules to YellowCityModel.
 */
#include "app/callerid/YellowCityDataManager.h"

#include <cstdio>

#include "app/callerid/CallerIDInfoModel.h"
#include "app/callerid/CityDataDBA.h"
#include "app/search/CallerTellData.h"
#include "app/search/TallisEngine.h"
#include "platform/base/Utf.h"
#include "platform/dispatch/Queue.h"
#include "tallis/yellow/YellowSearch.h"

namespace {

// The package records and caller identities the wrapper's loading asks for.
class CityDataSource : public ICallerTellData {
public:
    std::shared_ptr<YellowCityModel> queryInstallCityById(const std::string& cityId) override {
        return CityDataDBA::queryInstallCityById(cityId);
    }
    std::vector<std::shared_ptr<YellowCityModel>> queryAllInstallCity() override {
        return CityDataDBA::queryAllInstallCity();
    }
    void insertCity(const YellowCityModel& city) override { CityDataDBA::insertCity(city); }
    void updateCity(const YellowCityModel& city) override { CityDataDBA::updateCity(city); }
    void deleteInstallCitys(const std::vector<std::shared_ptr<YellowCityModel>>& cities) override {
        CityDataDBA::deleteInstallCitys(cities);
    }
    std::shared_ptr<CallerIDInfoModel> callerIdentity(const std::string& number,
                                                      const tallis::YellowSearchResult& result) override {
        auto info = std::make_shared<CallerIDInfoModel>();
        info->number = number;
        // The engine's texts are UTF-16 while the model holds byte strings, so each text passes
        // through the conversion.
        info->name = platform::text::fromUtf16(result.name);
        info->callerType = platform::text::fromUtf16(result.callerType);
        info->markCount = 0;
        info->callerIDCacheLevel = CallerIDInfoModel::kLevelOffline;
        // The time is kept as decimal text, so 1234 becomes "1234". The cast picks one exact
        // overload of to_string whatever integer type the engine uses.
        info->versionTime = std::to_string(static_cast<unsigned long long>(result.versionTime));
        // Without the flag the model's own default id stays. The text is read as decimal digits
        // from the start: "10086" gives 10086, and text without leading digits gives 0.
        if (result.isVip)
            info->vipID =
                static_cast<uint32_t>(std::strtoul(platform::text::fromUtf16(result.vipID).c_str(), nullptr, 10));
        return info;
    }
};

}  // namespace

void YellowCityDataManager::initCallerTellSearch() {
    auto engine = TallisEngine::instance();
    // Must come before the load is queued, or the worker could start with no source to ask.
    engine->setCallerTellData(std::make_shared<CityDataSource>());
    // Nothing in the application asks the sets, so the load yields to everything else.
    platform::Queue::global(platform::Queue::Priority::Background)->async([engine] { engine->initCallerTellSearch(); });
}

std::string YellowCityDataManager::relativePathCityData(const std::string& cityId) {
    return YellowCityModel::relativeFolder(cityId);
}

// Takes the result of relativePathCityData, not a bare id: the id gives the relative folder, and
// that gives the absolute one.
std::string YellowCityDataManager::sourcePathCityData(const std::string& relative) {
    return YellowCityModel::absoluteFolder(relative);
}
