/*
 * Checks the page models that SettingsCreator builds for a page type: the rows and titles they
 * hold, the setting keys they watch and what their rows do when switched. Tests that depend on the
 * system version, the screen or a stored value set it before asking for the page, since the model
 * reflects the state at that request. Small fixture helpers fetch a page, pick a section and list
 * its titles, so rows are compared as whole lists, order included.
 */
#include <gtest/gtest.h>

#include "SettingsTestSupport.h"
#include "app/foundation/UserDefaultsManager.h"
#include "app/settings/GoDetailSettingItemModel.h"
#include "app/settings/NonOpSettingItemModel.h"
#include "app/settings/SettingPageModel.h"
#include "app/settings/SettingSectionModel.h"
#include "app/settings/SettingsCreator.h"
#include "app/settings/SingleSelectionSettingItemModel.h"
#include "app/settings/SwitchSettingItemModel.h"
#include "app/settings/WebPageSettingItemModel.h"
#include "platform/foundation/Device.h"

using platform::Value;

namespace {

class SettingsCreatorTest : public SettingsTest {
protected:
    std::shared_ptr<SettingPageModel> page(int type) { return SettingsCreator::creator()->modelForPage(type); }
    // The reference points into the page, so the page must outlive it. With a temporary page the
    // result has to be used or copied within the same statement.
    static const SettingSectionModel& section(const SettingPageModel& p, size_t i) { return *(*p.sections)[i]; }
    // Collects the title keys before localisation. A row without a title gives an empty string, so
    // the list keeps one entry per row.
    static std::vector<std::string> titles(const SettingSectionModel& s) {
        std::vector<std::string> out;
        for (const auto& item : s.items) out.push_back(item->title.value_or(""));
        return out;
    }
};

TEST_F(SettingsCreatorTest, CallConfirmRowOnlyBelowVersion8) {
    platform::Device::setSystemVersion("7.1");
    auto main = page(kSettingPageMain);
    ASSERT_EQ(4u, main->sections->size());
    EXPECT_EQ((std::vector<std::string>{"Call confirm", "Dial tone", "Dial Vibrate"}), titles(section(*main, 1)));
    auto confirm = std::dynamic_pointer_cast<SwitchSettingItemModel>(section(*main, 1).items[0]);
    ASSERT_NE(nullptr, confirm);
    EXPECT_EQ("CallConfirm", confirm->settingKey);

    // The page is asked for again, since the version decides the rows at the time of the request.
    platform::Device::setSystemVersion("8.0");
    EXPECT_EQ((std::vector<std::string>{"Dial tone", "Dial Vibrate"}), titles(section(*page(kSettingPageMain), 1)));
}

TEST_F(SettingsCreatorTest, SwitchingCallConfirmOffWarnsAndOnDoesNot) {
    platform::Device::setSystemVersion("7.1");
    // The row is taken as a shared pointer, so it stays alive after the temporary page is gone.
    auto confirm = std::static_pointer_cast<SwitchSettingItemModel>(section(*page(kSettingPageMain), 1).items[0]);
    // Switching on comes first: with no alert up yet, the null result shows that this direction
    // stays silent.
    confirm->setOn(true);
    EXPECT_EQ(nullptr, frontAlert());
    confirm->setOn(false);
    auto alert = frontAlert();
    ASSERT_NE(nullptr, alert);
    EXPECT_EQ("", alert->title());
    EXPECT_EQ(platform::L("Turn off this option will lead to unable to return Zuvi after dialing"), alert->message());
    EXPECT_EQ(1, alert->numberOfButtons());
}

TEST_F(SettingsCreatorTest, VibrateSubtitleFollowsScreenWidth) {
    // Height 667 and scale 2 are the same in both cases, so only the width can account for the
    // different subtitle key.
    const std::pair<double, const char*> cases[] = {{320, "Dial Vibrate Subtitle In Iphone 4"},
                                                    {375, "Dial Vibrate Subtitle"}};
    for (const auto& [width, key] : cases) {
        platform::Device::setScreen({width, 667, 2});
        // Copies the section, because a reference into the temporary page would dangle on the next
        // line.
        auto switches = section(*page(kSettingPageMain), 1);
        EXPECT_EQ(key, switches.items.back()->subtitle.value_or("")) << width;
    }
}

TEST_F(SettingsCreatorTest, TapActionShowsOnTheMainPageAndIsCheckedOnItsPage) {
    // The stored 2 stands for the second choice, so on the tap page a value is not the index of
    // its row.
    settings->setListClick(2);
    settings->setSlide_confirm(false);
    auto main = page(kSettingPageMain);
    const auto& actions = section(*main, 2);
    // Subtitles are expected in localised form here, while titles are compared as keys.
    EXPECT_EQ(platform::L("Show all numbers"), actions.items[1]->subtitle);
    EXPECT_EQ(platform::L("Closing"), actions.items[0]->subtitle);
    // With no watched key, a change notice does not rebuild the main page; the page controller
    // rebuilds it when it appears.
    EXPECT_TRUE(main->monitorKeys.empty());

    auto click = page(kSettingPageCustomizeClick);
    EXPECT_EQ(std::vector<std::string>{"ListOnClick"}, click->monitorKeys);
    const auto& choices = section(*click, 0);
    EXPECT_EQ((std::vector<std::string>{"Dial", "Show all numbers"}), titles(choices));
    EXPECT_FALSE(std::static_pointer_cast<SingleSelectionSettingItemModel>(choices.items[0])->isChecked());
    EXPECT_TRUE(std::static_pointer_cast<SingleSelectionSettingItemModel>(choices.items[1])->isChecked());
}

TEST_F(SettingsCreatorTest, ChoicePagesWatchTheirKey) {
    struct Case {
        int type;
        const char* key;
        std::vector<std::string> titles;
    } cases[] = {
        {kSettingPageAdditionalLanguage, "SecondaryLanguage", {"Default", "Greek", "Hebrew", "Persian", "Russian"}},
        {kSettingPageCustomizeLeftSwipe, "ListSwipeLeft", {"Dial", "Send message"}},
        {kSettingPageCustomizeRightSwipe, "ListSwipeRight", {"Dial", "Send message"}},
    };
    for (const auto& c : cases) {
        auto p = page(c.type);
        EXPECT_EQ(std::vector<std::string>{c.key}, p->monitorKeys) << c.type;
        EXPECT_EQ(c.titles, titles(section(*p, 0))) << c.type;
        auto last = std::static_pointer_cast<SingleSelectionSettingItemModel>(section(*p, 0).items.back());
        // On these pages the last value equals its row index: five languages give 4, two swipe
        // actions give 1.
        EXPECT_EQ(int(c.titles.size()) - 1, last->expectedValue.intValue());
    }
    // The parent page watches both swipe keys, so a choice made on either subpage refreshes its
    // rows.
    EXPECT_EQ((std::vector<std::string>{"ListSwipeLeft", "ListSwipeRight"}),
              page(kSettingPageCustomizeActions)->monitorKeys);
}

TEST_F(SettingsCreatorTest, FeedbackPageClearsTheHintOnEveryRequest) {
    // The second round sets the hint again, which shows that the clearing belongs to the request
    // and is not done just once.
    for (int i = 0; i < 2; ++i) {
        UserDefaultsManager::setBoolValueForKey(true, "UMFEEDBACK_NEW_HINT");
        auto feedback = page(kSettingPageFeedback);
        EXPECT_FALSE(feedback->sections.has_value());
        // The key must still hold a boolean: false is written, and the key is not removed.
        EXPECT_TRUE(UserDefaultsManager::objectForKey("UMFEEDBACK_NEW_HINT").isBool());
        EXPECT_FALSE(UserDefaultsManager::boolValueForKey("UMFEEDBACK_NEW_HINT"));
    }
}

TEST_F(SettingsCreatorTest, UnknownTypesGiveNoPage) {
    // The type -1 is also what a settings controller takes when it is made without a model.
    for (int type : {10, -1}) EXPECT_EQ(nullptr, page(type)) << type;
    for (int type : {kSettingPageGesture, kSettingPageDialAssistant}) EXPECT_FALSE(page(type)->sections) << type;
}

TEST_F(SettingsCreatorTest, AboutPageShowsThePackagesShortVersion) {
    const std::string package = platform::Files::join(home_, "package");
    platform::Device::setResourcesDirectory(package);
    // The two versions differ, so the row can match only the short one, 9.8.7, and not 9870.
    ASSERT_TRUE(platform::PropertyList::writeFile(
        platform::Files::join(package, "Info.plist"),
        Value(Value::Dictionary{{"CFBundleShortVersionString", "9.8.7"}, {"CFBundleVersion", "9870"}})));
    auto about = page(kSettingPageAbout);
    const auto& rows = section(*about, 0);
    EXPECT_EQ((std::vector<std::string>{"Version", "Update date", "Privacy statement"}), titles(rows));
    EXPECT_EQ("9.8.7", std::static_pointer_cast<NonOpSettingItemModel>(rows.items[0])->additionalInfo);
    EXPECT_FALSE(rows.items[0]->subtitle);
    auto privacy = std::dynamic_pointer_cast<WebPageSettingItemModel>(rows.items[2]);
    ASSERT_NE(nullptr, privacy);
    EXPECT_TRUE(privacy->isURLLocalized);
    EXPECT_NE(std::string::npos, privacy->url.find("/privacypolicy_contacts.html"));
}

}  // namespace
