// The wrapper's national and city number data: installing the national package from
// the application package, opening the installed packages and registering them with
// the engine, and the lookup of a number in them.
#include <filesystem>

#include "app/foundation/NativeTextConversions.h"
#include "app/foundation/analytics/ZVAnalyticManager.h"
#include "app/numbers/SmartDailerSettingModel.h"
#include "app/search/CallerTellData.h"
#include "app/search/TallisEngine.h"
#include "app/search/YellowCityModel.h"
#include "app/search/YellowFileModel.h"
#include "platform/foundation/Files.h"
#include "tallis/search/ContactEngine.h"
#include "tallis/yellow/YellowSearch.h"

namespace {

// This id is both the package's folder name and the key of its record, and addCitySearchData
// compares with it to choose the set type.
constexpr const char* kNationId = "nation";
constexpr const char* kNationVersion = "1100";
constexpr int32_t kNationSize = 2300;
constexpr const char* kPackageFolder = "yellowpagedata";

// The integer value of a text: its leading decimal number, 0 without one.
long long integerValue(const std::optional<std::string>& text) {
    // Leading spaces and one sign are accepted and reading stops at the first other character, so
    // " -12a" gives -12 and "abc" gives 0.
    if (!text) return 0;
    size_t i = 0;
    while (i < text->size() && (*text)[i] == ' ') ++i;
    bool negative = false;
    if (i < text->size() && ((*text)[i] == '-' || (*text)[i] == '+')) negative = (*text)[i++] == '-';
    long long value = 0;
    // The bound is tested before each digit, so value stays below about 1.1e13 and cannot
    // overflow; any digits after that point are ignored.
    for (; i < text->size() && (*text)[i] >= '0' && (*text)[i] <= '9' && value < (1LL << 40); ++i)
        value = value * 10 + ((*text)[i] - '0');
    return negative ? -value : value;
}

// Copies the package's picture folder, every depth, item by item; errors are ignored.
void copyPictures(const std::string& source, const std::string& target) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Made before the source is checked, so the target folder is attempted even when the package
    // has no pictures.
    fs::create_directories(target, ec);
    if (source.empty() || !fs::is_directory(source, ec)) return;
    // The walk reaches a folder before its contents, so the destination folder is already made
    // when its files are copied.
    for (auto it = fs::recursive_directory_iterator(source, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const fs::path relative = fs::relative(it->path(), source, ec);
        if (ec) break;
        const fs::path destination = fs::path(target) / relative;
        std::error_code ignored;
        if (it->is_symlink(ignored)) continue;
        if (it->is_directory(ignored)) {
            // A plain file standing where a folder is needed would make create_directories fail,
            // so it is removed first; an existing folder keeps its contents.
            if (!fs::is_directory(destination, ignored)) fs::remove_all(destination, ignored);
            fs::create_directories(destination, ignored);
        } else {
            // copy_file without options refuses an existing destination, so the older picture has
            // to go first.
            fs::remove_all(destination, ignored);
            fs::copy_file(it->path(), destination, ignored);
        }
    }
}

}  // namespace

void TallisEngine::setCallerTellData(std::shared_ptr<ICallerTellData> data) {
    platform::MutexLock lock(cityMutex_);
    callerTellData_ = std::move(data);
}

void TallisEngine::initCallerTellSearch() {
    std::map<std::string, std::shared_ptr<YellowFileModel>> previous;
    std::shared_ptr<ICallerTellData> data;
    {
        platform::MutexLock lock(cityMutex_);
        // Swapping empties the map under the lock, and the old models are then retired without
        // holding it. Their removal is queued before the additions below, so the engine drops the
        // old sets before it gets the new ones.
        previous.swap(cityDictionary);
        data = callerTellData_;
    }
    for (auto& [id, model] : previous) retireCityFile(model);
    if (!data) return;
    // Runs before the installed packages are listed, so that a national record written here can be
    // opened in the same pass.
    initNationData();
    std::vector<std::shared_ptr<YellowCityModel>> missing;
    for (const auto& city : data->queryAllInstallCity()) {
        if (!city) continue;
        // Only the folder decides whether a record is kept: a city whose folder exists but whose
        // files do not open keeps its row.
        if (isValidCity(*city))
            addCitySearchData(*city);
        else
            missing.push_back(city);
    }
    if (!missing.empty()) data->deleteInstallCitys(missing);
}

void TallisEngine::initNationData() {
    std::shared_ptr<ICallerTellData> data;
    {
        platform::MutexLock lock(cityMutex_);
        data = callerTellData_;
    }
    if (!data) return;
    const std::string relative = YellowCityModel::relativeFolder(kNationId);
    const std::string folder = YellowCityModel::absoluteFolder(relative);
    const auto record = data->queryInstallCityById(kNationId);
    // Versions are compared as numbers, because as text "999" would sort after "1100". A record
    // without a version counts as 0 and is installed again.
    const bool install = !record || !platform::Files::isDirectory(folder) ||
                         integerValue(record->mainVersion) < integerValue(std::string(kNationVersion));
    if (!install) return;
    platform::Files::createDirectories(folder);
    copyFileFromTo("number", kPackageFolder, folder);
    copyFileFromTo("numberUpdate", kPackageFolder, folder);
    copyPictures(platform::Files::pathForResource(std::string(kPackageFolder) + "/image"), folder + "/image");

    YellowCityModel nation;
    nation.cityID = kNationId;
    nation.cityName = "Hotlines";
    // The record stores the relative folder; addCitySearchData resolves it through confinedFolder
    // when it opens the package.
    nation.mainPath = relative;
    nation.updatePath = relative;
    nation.mainVersion = kNationVersion;
    nation.updateVersion = kNationVersion;
    nation.mainSize = kNationSize;
    nation.updateSize = kNationSize;
    nation.isDown = true;
    // Written after the copying, so if the process ends midway with no record or an older one, the
    // next launch installs again.
    if (record)
        data->updateCity(nation);
    else
        data->insertCity(nation);
}

void TallisEngine::copyFileFromTo(const std::string& file, const std::string& from, const std::string& to) {
    const std::string destination = to + "/" + file + ".img";
    const std::string source = platform::Files::pathForResource(from + "/" + file + ".img");
    if (platform::Files::exists(destination)) platform::Files::remove(destination);
    if (!source.empty()) (void)platform::Files::copyFile(source, destination);  // the open below reports a missing file
}

bool TallisEngine::isValidCity(const YellowCityModel& city) {
    // The id becomes part of a path, so it is checked before any folder is built from it.
    if (!city.cityID || !YellowCityModel::isSafeCityId(*city.cityID)) return false;
    const auto folder = YellowCityModel::confinedFolder(YellowCityModel::relativeFolder(*city.cityID));
    return folder && platform::Files::isDirectory(*folder);
}

void TallisEngine::addCitySearchData(const YellowCityModel& city) {
    if (!city.cityID || !YellowCityModel::isSafeCityId(*city.cityID)) return;
    const std::string cityId = *city.cityID;
    auto model = std::make_shared<YellowFileModel>();
    // Stored folders are opened only inside "cityData".
    if (city.mainPath && !city.mainPath->empty())
        if (auto folder = YellowCityModel::confinedFolder(*city.mainPath))
            (void)model->openFileInFolderForIndex("number.img", *folder, 0);  // a city without its data finds nothing
    // Index 0 holds the main file and index 1 the update; the record below reads them back by the
    // same indexes. The two folders are resolved separately and may differ.
    if (city.updatePath && !city.updatePath->empty())
        if (auto folder = YellowCityModel::confinedFolder(*city.updatePath))
            (void)model->openFileInFolderForIndex("numberUpdate.img", *folder,
                                                  1);  // a city without its data finds nothing
    if (!model->isValid()) {
        // One of the two files may have been opened even though the model as a whole is not valid.
        model->closeAllFiles();
        return;
    }
    tallis::YellowSearchFile record;
    record.type = cityId == kNationId ? 1 : 2;
    record.mainFile = model->fileAtIndex(0);
    record.updateFile = model->fileAtIndex(1);
    std::shared_ptr<YellowFileModel> replaced;
    {
        // In the map before the engine can answer, so that a refusal finds it.
        platform::MutexLock lock(cityMutex_);
        // For a new id operator[] makes an empty slot, so replaced stays null; for a known id the
        // former model is moved out, to be retired after the lock is released.
        auto& slot = cityDictionary[cityId];
        replaced = std::move(slot);
        slot = model;
    }
    if (replaced) retireCityFile(replaced);
    // The block holds the model, so the files' owner lives at least until the engine has answered.
    // It is queued after the retirement of the replaced model, so the old set leaves first.
    excuteOperateEngine([this, model, record, cityId] {
        const int id = searchEngine->addSearchFile(record);
        if (id > 0) {
            model->setFileID(id);
            return;
        }
        // Refused: the engine keeps nothing of it.
        model->closeAllFiles();
        platform::MutexLock lock(cityMutex_);
        auto it = cityDictionary.find(cityId);
        // Another call may have put a newer model under this id while the block waited, so the
        // entry is erased only if it is still this one.
        if (it != cityDictionary.end() && it->second == model) cityDictionary.erase(it);
    });
}

void TallisEngine::retireCityFile(std::shared_ptr<YellowFileModel> model) {
    if (!model) return;
    excuteOperateEngine([this, model] {
        // The set id is read inside the block, not when the call is made: an addition queued
        // earlier may not have stored it yet. The set leaves the engine before its files are
        // closed, so no query can reach a closed file through it.
        if (model->fileID() > 0) searchEngine->deleteSearchFile(model->fileID());
        model->closeAllFiles();
    });
}

void TallisEngine::closeCityFile(const std::string& cityId) {
    if (auto model = cityFile(cityId)) retireCityFile(model);
}

void TallisEngine::closeAllCityFile() {
    std::vector<std::shared_ptr<YellowFileModel>> models;
    {
        // The models are copied out so that the lock is not held while they are retired, which
        // runs at once when the caller is on the engine queue.
        platform::MutexLock lock(cityMutex_);
        for (auto& [id, model] : cityDictionary) models.push_back(model);
    }
    for (auto& model : models) retireCityFile(model);
}

void TallisEngine::deleteFile(int setId) {
    // Takes the id that addSearchFile returned, not a city id. The map entry and the model's open
    // files are left as they are.
    excuteOperateEngine([this, setId] { searchEngine->deleteSearchFile(setId); });
}

std::shared_ptr<YellowFileModel> TallisEngine::cityFile(const std::string& cityId) const {
    platform::MutexLock lock(cityMutex_);
    auto it = cityDictionary.find(cityId);
    return it == cityDictionary.end() ? nullptr : it->second;
}

std::shared_ptr<CallerIDInfoModel> TallisEngine::queryCallerIDByNumber(const std::string& number) {
    if (!SmartDailerSettingModel::isChinaSim()) return nullptr;
    tallis::YellowSearchResult result;
    bool found = false;
    // The query is waited for, so the block can fill these locals by reference. If it throws, the
    // exception is dropped, found stays false and the number counts as unidentified.
    excuteQueryEngine(
        [&] { found = searchEngine->queryYellowNumber(&result, convertNSStringToU16String(number)) != 0; });
    auto analytics = ZVAnalyticManager::sharedManager();
    if (!found) {
        analytics->logEvent("EV_SMTEYELOG_LOCAL_UNIDENTIFIED");
        return nullptr;
    }
    std::shared_ptr<ICallerTellData> data;
    {
        platform::MutexLock lock(cityMutex_);
        data = callerTellData_;
    }
    // The engine's match still needs the package records to become an identity. Without them, or
    // when they give none, the result is null and neither event is logged.
    auto identity = data ? data->callerIdentity(number, result) : nullptr;
    if (identity) analytics->logEvent("EV_SMTEYELOG_LOCAL_IDENTIFIED");
    return identity;
}
