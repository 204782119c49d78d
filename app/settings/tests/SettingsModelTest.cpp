/*
 * Checks the settings models without table cells: sections gather the keys their rows watch, pages
 * gather those of their sections, and switches and choices work on the shared settings record. The
 * moment of saving differs between rows: a switch changes the record in memory and leaves the file
 * to the page, while a choice reaches the file at once. Feature tips keep their state in the user
 * defaults instead.
 */
#include <gtest/gtest.h>

#include "SettingsTestSupport.h"
#include "app/foundation/UserDefaultsManager.h"
#include "app/settings/FeatureTipModel.h"
#include "app/settings/NonOpSettingItemModel.h"
#include "app/settings/SettingPageModel.h"
#include "app/settings/SettingSectionModel.h"
#include "app/settings/SingleSelectionSettingItemModel.h"
#include "app/settings/SwitchSettingItemModel.h"

using platform::Value;

namespace {

class SettingsModelTest : public SettingsTest {};

// A null key leaves the row's monitorKey untouched and "" sets it to an empty string, so both ways
// of watching nothing can be tried.
std::shared_ptr<SettingItemModel> watching(const char* key) {
    auto item = NonOpSettingItemModel::itemWithTitleSubTitleAdditionalInfo("t", std::nullopt, std::nullopt);
    if (key) item->monitorKey = key;
    return item;
}

TEST_F(SettingsModelTest, SectionsAndPagesCollectTheKeysTheirRowsWatch) {
    // Rows without a key and with an empty key are both skipped, and the remaining keys keep the
    // order of the rows.
    auto a = SettingSectionModel::sectionWithItems(
        {watching("ListSwipeLeft"), watching(nullptr), watching(""), watching("ListSwipeRight")});
    auto none = SettingSectionModel::sectionWithTitleItems("Title", {watching(nullptr)});
    EXPECT_EQ((std::vector<std::string>{"ListSwipeLeft", "ListSwipeRight"}), a->monitorKeys);
    EXPECT_TRUE(none->monitorKeys.empty());

    // The second section adds nothing, so the page's list equals that of the first.
    auto page =
        SettingPageModel::pageWithTitleSectionsTypeSettings("t", SettingPageModel::Sections{a, none}, 1, settings);
    EXPECT_EQ((std::vector<std::string>{"ListSwipeLeft", "ListSwipeRight"}), page->monitorKeys);
    EXPECT_TRUE(
        SettingPageModel::pageWithTitleSectionsTypeSettings("t", std::nullopt, 3, settings)->monitorKeys.empty());
    // A key two rows carry stands twice.
    EXPECT_EQ(2u, SettingSectionModel::sectionWithItems({watching("K"), watching("K")})->monitorKeys.size());
}

TEST_F(SettingsModelTest, ReversedSwitchShowsAndStoresTheInverseButTellsTheStateItself) {
    settings->setDial_tone(true);
    // Declared before the row, whose action holds it by reference, so it is destroyed after the
    // row.
    std::vector<bool> told;
    auto item = SwitchSettingItemModel::itemWithTitleSettingKeyInSettingsAction("Dial tone", "DialTone", settings,
                                                                                [&](bool on) { told.push_back(on); });
    EXPECT_FALSE(item->isReverse);
    EXPECT_TRUE(item->on());
    item->isReverse = true;
    EXPECT_FALSE(item->on());
    // With isReverse set, passing true stores false under DialTone, while the action is told the
    // true that was passed.
    item->setOn(true);
    EXPECT_FALSE(settings->dial_tone());
    EXPECT_EQ(std::vector<bool>{true}, told);
    // Nothing reaches the file until the page saves.
    EXPECT_TRUE(savedSetting("DialTone").boolValue());

    // A missing value reads as off.
    EXPECT_FALSE(SwitchSettingItemModel::itemWithTitleSettingKeyInSettings("x", "NoSuchKey", settings)->on());
}

TEST_F(SettingsModelTest, ChoiceIsCheckedByNumericValue) {
    struct Case {
        const char* name;
        Value stored;
        bool checked;
    } cases[] = {{"integer 2", Value(2), true},
                 {"real 2.0", Value(2.0), true},
                 {"integer 0", Value(0), false},
                 {"nothing", Value(), false}};
    for (const auto& c : cases) {
        // The stored type is what the saved file holds.
        Value::Dictionary saved{{"SecondaryLanguage", Value(0)}};
        // For the empty case the key is left out of the file, so the choice meets a missing value.
        if (!c.stored.isNull()) saved["OtherChoice"] = c.stored;
        ASSERT_TRUE(platform::PropertyList::writeFile(AppSettingsModel::getAppSettingsDataFileName(), Value(saved)));
        // The shared record is dropped after the file is written, so the next one is read from it.
        // The fixture's settings pointer still holds the earlier record, hence the local one
        // below.
        AppSettingsModel::resetForTesting();
        auto record = AppSettingsModel::appSettings();
        auto choice = SingleSelectionSettingItemModel::itemWithTitleSettingKeyForExpectedValueInSettings(
            "x", "OtherChoice", Value(2), record);
        EXPECT_EQ(c.checked, choice->isChecked()) << c.name;
    }
}

TEST_F(SettingsModelTest, ChoiceIsSavedToTheFileAtOnce) {
    auto choice = SingleSelectionSettingItemModel::itemWithTitleSettingKeyForExpectedValueInSettings(
        "Show all numbers", "ListOnClick", Value(2), settings);
    platform::ViewController page;
    choice->executeAction(page);
    EXPECT_EQ(2, settings->listClick());
    // Reads the file and not the record, which would hold 2 even without a save.
    EXPECT_EQ(2, savedSetting("ListOnClick").intValue());
}

TEST_F(SettingsModelTest, FeatureTipShownUntilItsValueIsStored) {
    // A tip key the application keeps.
    const std::string key = "FLOW_STREAM_HEADER_BUTTON";
    auto fresh = FeatureTipModel::featureTipModelWithKeyExpectedValue(key, Value(true));
    EXPECT_TRUE(fresh->showTip);
    // Removing the tip hides it and stores the expected value under its key.
    fresh->removeTip();
    EXPECT_FALSE(fresh->showTip);
    EXPECT_TRUE(UserDefaultsManager::boolValueForKey(key));

    // A second model shows that the hidden state comes from the stored value and not from the
    // first object.
    auto seen = FeatureTipModel::featureTipModelWithKeyExpectedValue(key, Value(true));
    EXPECT_FALSE(seen->showTip);
    UserDefaultsManager::setObjectForKey(Value(1.0), key);  // equal by value: still hidden
    auto byValue = FeatureTipModel::featureTipModelWithKeyExpectedValue(key, Value(1));
    EXPECT_FALSE(byValue->showTip);
    byValue->removeTip();
    // A write would have replaced the real 1.0 with the integer 1, so the type reveals that the
    // call left the store alone.
    EXPECT_TRUE(UserDefaultsManager::objectForKey(key).isReal());  // nothing written
}

}  // namespace
