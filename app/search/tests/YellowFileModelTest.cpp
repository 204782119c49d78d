/*
 * Checks the two stream slots of YellowFileModel against a real file in the temporary home folder,
 * and the folder and id rules of YellowCityModel on sample strings.
 */
#include <gtest/gtest.h>

#include "app/search/YellowCityModel.h"
#include "app/search/YellowFileModel.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/testing/TempDevice.h"

namespace {

using YellowFileModelTest = TempDeviceTest;

TEST_F(YellowFileModelTest, SlotsOpenCloseAndReportMissingFiles) {
    const std::string folder = home_ + "/set";
    platform::Files::createDirectories(folder);
    ASSERT_TRUE(platform::Files::writeFileAtomically(folder + "/number.img", std::string("main")));

    YellowFileModel model;
    EXPECT_EQ(0, model.fileID());
    EXPECT_FALSE(model.isValid());
    EXPECT_TRUE(model.openFileInFolderForIndex("number.img", folder, 0));
    // The missing file leaves slot 1 empty but does not touch slot 0, so the model stays valid.
    EXPECT_FALSE(model.openFileInFolderForIndex("numberUpdate.img", folder, 1)) << "no update file";
    EXPECT_TRUE(model.isValid());
    EXPECT_EQ(nullptr, model.fileAtIndex(1));
    // The file exists, so only the slot number can be the reason for the refusal.
    EXPECT_FALSE(model.openFileInFolderForIndex("number.img", folder, 2));
    EXPECT_EQ(nullptr, model.fileAtIndex(2));
    ASSERT_NE(nullptr, model.fileAtIndex(0));
    // Five zeroed bytes: the four read leave a terminator for the string comparison.
    char text[5] = {};
    ASSERT_EQ(4u, std::fread(text, 1, 4, model.fileAtIndex(0)));
    EXPECT_STREQ("main", text);

    model.closeAllFiles();
    EXPECT_FALSE(model.isValid());
    model.closeAllFiles();  // harmless
    EXPECT_EQ(nullptr, model.fileAtIndex(0));
}

TEST_F(YellowFileModelTest, CityFoldersStayInsideCityData) {
    EXPECT_EQ("/cityData/nation/", YellowCityModel::relativeFolder("nation"));
    EXPECT_EQ(platform::Files::documentsDirectory() + "/cityData/nation/",
              YellowCityModel::absoluteFolder("/cityData/nation/"));
    for (const char* id : {"nation", "0755", "Shenzhen2"}) EXPECT_TRUE(YellowCityModel::isSafeCityId(id)) << id;
    for (const char* id : {"", "../x", "a/b", "a b", "x.y", "深圳"})
        EXPECT_FALSE(YellowCityModel::isSafeCityId(id)) << id;
    EXPECT_TRUE(YellowCityModel::confinedFolder("/cityData/0755/"));
    // "/cityData/" has nothing left after the prefix, "/Skin/" and "cityData/x/" lack the prefix,
    // and the two with ".." pass it and are refused by pathInside.
    for (const char* path : {"/cityData/../Skin/", "/cityData/", "/Skin/", "cityData/x/", "/cityData/x/../../y"})
        EXPECT_FALSE(YellowCityModel::confinedFolder(path)) << path;
    YellowCityModel offered;
    offered.cityID = "0755";
    // Set to true so that the false below can only come from initWithCloudData.
    offered.isDown = true;
    EXPECT_FALSE(YellowCityModel::initWithCloudData(offered).isDown);
    EXPECT_EQ("0755", *YellowCityModel::initWithCloudData(offered).cityID);
}

}  // namespace
