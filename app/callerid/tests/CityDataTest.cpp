// Package records of table CITY and the launch-time loading of the number-data sets.
#include <filesystem>

#include "app/callerid/CityDataDBA.h"
#include "app/callerid/YellowCityDataManager.h"
#include "app/numbers/SmartDailerSettingModel.h"
#include "app/search/TallisEngine.h"
#include "app/search/YellowFileModel.h"
#include "platform/dispatch/Pump.h"
#include "CallerIdFixture.h"
#include "tools/numberdata/NumberDataWriter.h"

namespace {

using numberdata::Number;

// Checks how rows of table CITY are stored, and how the launch-time load turns them and the files
// on disk into sets that TallisEngine can answer from. A test writes packages into city folders,
// inserts the matching rows and calls launchLoad(), which waits until the engine has taken in
// every set. Files and rows must be in place before that call. Afterwards the tests compare the
// remaining rows, the open city files and the names returned for a number present in several
// packages.
class CityDataTest : public CallerIdTest {
protected:
    static YellowCityModel city(const std::string& id, bool installed, const std::string& mainVersion = "1",
                                const std::string& updateVersion = "1") {
        YellowCityModel c;
        c.cityID = id;
        c.cityName = "name of " + id;
        // Main and update data share one folder by default; tests that need a missing or foreign
        // path change the field afterwards.
        c.mainPath = c.updatePath = YellowCityDataManager::relativePathCityData(id);
        c.mainVersion = mainVersion;
        c.updateVersion = updateVersion;
        c.mainSize = 10;
        c.updateSize = 20;
        c.isDown = installed;
        return c;
    }
    // The order of the list is kept, so comparisons check the order of the rows too.
    static std::vector<std::string> ids(const CityDataDBA::CityList& list) {
        std::vector<std::string> out;
        for (const auto& c : list) out.push_back(c->cityID.value_or("<nil>"));
        return out;
    }
    // A package with one number record for 12345 named `name` (and 95566 for the
    // national one), written into `folder`.
    static void writePackage(const std::string& folder, const std::string& name, bool images = false) {
        numberdata::SetSource set;
        set.main.numbers = {Number{"12345", Number::Main, name, "shop", "others", ""},
                            Number{"95566", Number::Main, name + " bank", "bank", "others", "1#"}};
        // The bank number's 1# points to vip 1, whose 77 is expected later as the vipID and as the
        // picture 77.png.
        set.main.vips = {numberdata::Vip{1, "verified", "77"}};
        set.main.dataTime = 20261201;
        set.update.emplace();
        set.update->dataTime = 20261202;  // the update file's date is the set's
        std::string error;
        ASSERT_TRUE(numberdata::writePackage(set, folder, images, &error)) << error;
    }
    // The id goes through the manager's own path functions, so test files land where the load
    // looks for them.
    std::string cityFolder(const std::string& id) {
        return YellowCityDataManager::sourcePathCityData(YellowCityDataManager::relativePathCityData(id));
    }
    // The shipped national package, with a picture one folder down.
    void packageNationalData(const std::string& name = "national") {
        writePackage(packageDir_ + "/yellowpagedata", name, true);
        platform::Files::createDirectories(packageDir_ + "/yellowpagedata/image/small");
        // A picture one level deeper shows whether the copy goes into subfolders.
        EXPECT_TRUE(platform::Files::writeFileAtomically(packageDir_ + "/yellowpagedata/image/small/deep.png",
                                                         std::string("png")));
    }
    void launchLoad() {
        platform::Files::createDirectories(platform::Files::documentsDirectory() + "/cityData");
        YellowCityDataManager::initCallerTellSearch();
        ASSERT_TRUE(platform::pumpUntilIdle());
        TallisEngine::instance()->excuteQueryEngine([] {});  // the engine has answered every add
    }
    std::string lookupName(const std::string& number) {
        auto info = TallisEngine::instance()->queryCallerIDByNumber(number);
        return info ? info->name : "<nil>";
    }
};

TEST_F(CityDataTest, RecordsAreStoredFoundAndDeletedByState) {
    // The apostrophe would break a statement that pasted the id in unescaped.
    CityDataDBA::insertCity(city("o'brien", false));
    auto quoted = CityDataDBA::queryUnstallCityById("o'brien");
    ASSERT_TRUE(quoted);
    EXPECT_EQ("name of o'brien", *quoted->cityName);
    EXPECT_EQ(20, quoted->updateSize);
    EXPECT_FALSE(quoted->isDown);
    EXPECT_EQ(nullptr, CityDataDBA::queryInstallCityById("o'brien"));

    // The same id may have an offered and an installed row side by side, because the state is part
    // of the key.
    CityDataDBA::insertCity(city("0755", false));
    CityDataDBA::insertCity(city("0755", true));
    CityDataDBA::insertCity(city("0571", false, "", "1"));
    CityDataDBA::insertCity(city("0571", false, "2", "2"));  // the key keeps the first row
    // The offered 0755 is left out because that city is also installed.
    EXPECT_EQ((std::vector<std::string>{"o'brien", "0571"}), ids(CityDataDBA::queryAllUnloadCity()));
    // 0571 drops out because its stored main version is still empty: the second insert with
    // version 2 had no effect.
    EXPECT_EQ((std::vector<std::string>{"o'brien"}), ids(CityDataDBA::queryAllValidateUnloadCity()));

    auto changed = city("0755", true, "5", "6");
    changed.mainPath = "/cityData/elsewhere/";
    // The update reaches only the row with the same id and state, so the offered 0755 keeps
    // version 1.
    CityDataDBA::updateCity(changed);
    auto installed = CityDataDBA::queryInstallCityById("0755");
    ASSERT_TRUE(installed);
    EXPECT_EQ("5", *installed->mainVersion);
    EXPECT_EQ("/cityData/elsewhere/", *installed->mainPath);
    EXPECT_TRUE(installed->isDown);
    EXPECT_EQ("1", *CityDataDBA::queryUnstallCityById("0755")->mainVersion) << "the offered row is another row";

    CityDataDBA::insertCity(city("0020", true));
    // The second id has no row and contains an apostrophe; neither may keep 0755 from being
    // deleted.
    CityDataDBA::deleteInstallCitys(
        {std::make_shared<YellowCityModel>(city("0755", true)), std::make_shared<YellowCityModel>(city("it's", true))});
    EXPECT_EQ((std::vector<std::string>{"0020"}), ids(CityDataDBA::queryAllInstallCity()));
    EXPECT_TRUE(CityDataDBA::queryUnstallCityById("0755")) << "offered rows stay";
    CityDataDBA::deleteInstallCityById("0020");
    EXPECT_TRUE(CityDataDBA::queryAllInstallCity().empty());
}

TEST_F(CityDataTest, AnInstalledCityOtherThanTheNationRechecksUnidentifiedNumbers) {
    writeDb("1000", {row("+8610086", "中国移动")});
    EXPECT_TRUE(CallerDBA::addCallersNotify({record("+8610086", "", CallerIDInfoModel::kLevelCloudNoAnswer)}, false));
    auto level = [] {
        auto cached = CallerDBA::queryCacheCallerIdByNumber("+8610086");
        // -1 stands for a missing row, so it cannot be confused with a stored level.
        return cached ? cached->callerIDCacheLevel : -1;
    };
    // Neither the national set nor a merely offered city may touch the cached row.
    CityDataDBA::insertCity(city("nation", true));
    CityDataDBA::insertCity(city("0755", false));
    EXPECT_EQ(CallerIDInfoModel::kLevelCloudNoAnswer, level());
    // No number files exist for this city. Inserting the installed row is enough to have the
    // number looked up again, and the name comes from the offline database written above.
    CityDataDBA::insertCity(city("0755", true));
    EXPECT_EQ(CallerIDInfoModel::kLevelOffline, level());
    EXPECT_EQ("中国移动", CallerDBA::queryCacheCallerIdByNumber("+8610086")->name);
}

TEST_F(CityDataTest, AFreshInstallGetsTheNationalPackage) {
    packageNationalData();
    // A city installed before: the national set still answers first, as the national one.
    writePackage(cityFolder("0755"), "city");
    CityDataDBA::insertCity(city("0755", true));
    launchLoad();

    const std::string nation = cityFolder("nation");
    for (const char* file : {"number.img", "numberUpdate.img", "image/77.png", "image/small/deep.png"})
        EXPECT_TRUE(platform::Files::exists(nation + "/" + file)) << file;
    auto row = CityDataDBA::queryInstallCityById("nation");
    ASSERT_TRUE(row);
    EXPECT_EQ("Hotlines", *row->cityName);
    EXPECT_EQ("1100", *row->mainVersion);
    EXPECT_EQ("1100", *row->updateVersion);
    EXPECT_EQ(2300, row->mainSize);
    EXPECT_EQ(2300, row->updateSize);
    EXPECT_EQ("/cityData/nation/", *row->mainPath);
    EXPECT_EQ("/cityData/nation/", *row->updatePath);

    auto file = TallisEngine::instance()->cityFile("nation");
    ASSERT_TRUE(file);
    // The higher id shows that the national set was added last, so its answering first cannot come
    // from the order of adding.
    EXPECT_GT(file->fileID(), TallisEngine::instance()->cityFile("0755")->fileID()) << "added after the city";
    EXPECT_EQ("national", lookupName("12345")) << "a type-1 set is asked before the cities";
    auto bank = TallisEngine::instance()->queryCallerIDByNumber("95566");
    ASSERT_TRUE(bank);
    EXPECT_EQ("national bank", bank->name);
    EXPECT_EQ(CallerIDInfoModel::kLevelOffline, bank->callerIDCacheLevel);
    EXPECT_EQ("20261202", bank->versionTime);
    EXPECT_EQ(77u, bank->vipID);
    EXPECT_EQ("<nil>", lookupName("99999"));

    setSim("310", "260");
    // The SIM check is cached, so without this reset the lookup would go on using the earlier
    // mainland-China result.
    SmartDailerSettingModel::resetChinaSimCacheForTesting();
    EXPECT_EQ("<nil>", lookupName("12345")) << "without a mainland-China SIM";
}

TEST_F(CityDataTest, TheNationalVersionDecidesWhetherFilesAreCopiedAgain) {
    packageNationalData("packaged");
    const std::string nation = cityFolder("nation");
    // The shipped package is version 1100. An installed 1000 is older and gets replaced; an
    // installed 1200 is newer and keeps its files and its row.
    for (const char* version : {"1000", "1200"}) {
        SCOPED_TRACE(version);
        writePackage(nation, std::string("installed ") + version);
        // An insert does not overwrite an existing row, so the row left by the first round has to
        // go before 1200 can be stored.
        CityDataDBA::deleteInstallCityById("nation");
        CityDataDBA::insertCity(city("nation", true, version, version));
        launchLoad();
        const bool old = std::string(version) == "1000";
        EXPECT_EQ(old ? "packaged" : "installed 1200", lookupName("12345"));
        EXPECT_EQ(old ? "1100" : "1200", *CityDataDBA::queryInstallCityById("nation")->mainVersion);
    }
}

TEST_F(CityDataTest, MissingUnsafeAndRefusedPackages) {
    packageNationalData();
    writePackage(cityFolder("0755"), "shenzhen");
    writePackage(cityFolder("0020"), "guangzhou");
    platform::Files::createDirectories(cityFolder("0571"));
    // The file has the expected name, so the folder looks complete and only opening it can reveal
    // the bad content.
    EXPECT_TRUE(
        platform::Files::writeFileAtomically(cityFolder("0571") + "/number.img", std::string("not a data file")));
    const std::string skin = platform::Files::documentsDirectory() + "/Skin";
    // A complete package outside cityData: if one of the escaping paths below were followed, it
    // would open without trouble.
    writePackage(skin, "outside");

    CityDataDBA::insertCity(city("0755", true));
    CityDataDBA::insertCity(city("0010", true));  // no folder
    auto mainOnly = city("0020", true);
    mainOnly.updatePath = "";
    CityDataDBA::insertCity(mainOnly);
    CityDataDBA::insertCity(city("0571", true));  // the engine refuses it
    CityDataDBA::insertCity(city("../Skin", true));
    CityDataDBA::insertCity(city("a/b", true));
    auto escaping = city("0021", true);
    // Resolved from the documents folder, this leads to Skin.
    escaping.mainPath = "/cityData/../Skin/";
    // The folder belonging to the id itself exists, so this row is not dropped for a missing
    // folder as 0010 is.
    platform::Files::createDirectories(cityFolder("0021"));
    CityDataDBA::insertCity(escaping);
    launchLoad();

    // Rows go when their folder is missing or their id is no plain folder name. 0571 and 0021 keep
    // their rows although the engine holds no set for them, and nation was added by the load.
    EXPECT_EQ((std::vector<std::string>{"0755", "0020", "0571", "0021", "nation"}),
              ids(CityDataDBA::queryAllInstallCity()));
    auto engine = TallisEngine::instance();
    ASSERT_TRUE(engine->cityFile("0755"));
    EXPECT_GT(engine->cityFile("0755")->fileID(), 0);
    auto guangzhou = engine->cityFile("0020");
    ASSERT_TRUE(guangzhou);
    EXPECT_NE(nullptr, guangzhou->fileAtIndex(0));
    EXPECT_EQ(nullptr, guangzhou->fileAtIndex(1)) << "an empty update path opens the main file only";
    EXPECT_EQ(nullptr, engine->cityFile("0571")) << "a refused set is closed and dropped";
    EXPECT_EQ(nullptr, engine->cityFile("0021")) << "a stored folder outside cityData is not opened";
    EXPECT_EQ(nullptr, engine->cityFile("../Skin"));
    EXPECT_EQ(nullptr, engine->cityFile("a/b"));
    EXPECT_TRUE(platform::Files::exists(skin + "/number.img")) << "nothing outside cityData is touched";
    EXPECT_FALSE(engine->isValidCity(city("../Skin", true)));
    EXPECT_FALSE(engine->isValidCity(city("0010", true)));
    EXPECT_TRUE(engine->isValidCity(city("0755", true)));

    engine->closeCityFile("0755");
    // An empty job is run through the engine so that the close has taken effect before the state
    // is read.
    engine->excuteQueryEngine([] {});
    // A closed set can still be looked up by its id here; it only reports itself as no longer
    // valid.
    EXPECT_FALSE(engine->cityFile("0755")->isValid());
    SmartDailerSettingModel::resetChinaSimCacheForTesting();
    EXPECT_EQ("national", lookupName("12345")) << "the closed set left the engine";
}

}  // namespace
