/*
 * Checks how the settings rows turn an item model into a visible cell: style, badge, colours,
 * switch state and check mark. The tests build an item, pass it with a position to the factory of
 * its cell class and read the cell's labels and controls back. Switch and choice rows are tied to
 * the fixture's settings object through a setting key, so those tests also show that cell and
 * stored value agree.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "app/settings/tests/SettingsTestSupport.h"
#include "app/settings/ui/DefaultSettingCellView.h"
#include "app/settings/GoDetailSettingItemModel.h"
#include "app/settings/ui/NonOpSettingCellView.h"
#include "app/settings/NonOpSettingItemModel.h"
#include "app/settings/SettingPageModel.h"
#include "app/settings/ui/SingleSelectionSettingCellView.h"
#include "app/settings/SingleSelectionSettingItemModel.h"
#include "app/settings/ui/SwitchSettingCellView.h"
#include "app/settings/SwitchSettingItemModel.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TextMeasurer.h"

using platform::Value;

namespace {

class SettingCellsTest : public SettingsTest {
protected:
    // Gives the width of the wider label, title at 20 points or subtitle at 11, rounded down to
    // whole points; widths of 52.7 and 40.2 give 52. Both texts are localized first, as the row
    // shows them that way. A null subtitle leaves the title alone to decide. Badge positions are
    // counted from this width.
    static double widest(const char* title, const char* subtitle) {
        auto& m = platform::TextMeasurer::shared();
        double w = m.sizeOfText(platform::L(title), platform::Font::systemFont(20)).width;
        if (subtitle) w = std::max(w, m.sizeOfText(platform::L(subtitle), platform::Font::systemFont(11)).width);
        return std::floor(w);
    }
    static std::shared_ptr<DefaultSettingCellView> badged(int type, int count) {
        auto item = GoDetailSettingItemModel::itemWithTitleSubTitleWithHintTypeWithHintCountPageType(
            "About", "Version", type, count, kSettingPageAbout);
        return DefaultSettingCellView::defaultCellWithDataForPosition(item, kCellPositionMiddle);
    }
};

TEST_F(SettingCellsTest, ReuseIdentifiersNameTheRowClassAndPosition) {
    auto sw = SwitchSettingItemModel::itemWithTitleSettingKeyInSettings("Dial tone", "DialTone", settings);
    auto value = NonOpSettingItemModel::itemWithTitleSubTitleAdditionalInfo("Version", std::nullopt, "1");
    // The identifier joins the item's class name and the position with an underscore. Rows that
    // differ in either one get different identifiers and so are not reused for each other.
    EXPECT_EQ("SwitchSettingItemModel_0", DefaultSettingCellView::reuseIdentifierForDataInPosition(*sw, 0));
    EXPECT_EQ("NonOpSettingItemModel_3", DefaultSettingCellView::reuseIdentifierForDataInPosition(*value, 3));
}

TEST_F(SettingCellsTest, BadgesByHintType) {
    const double w = widest("About", "Version");
    const double mid = 44.0 / 2;
    // Type 3 shows the count, type 2 the word NEW and type 1 a plain dot. In a 44-point row the
    // middle is 22, so the 16-point count badge starts at y 14 and the 14-point NEW badge at 15,
    // while the dot sits at a fixed y of 10. Each radius is half the badge's height, which rounds
    // the ends fully. A count of two digits keeps the 16-point badge and drops the font from 12 to
    // 10.
    struct Case {
        int type, count;
        bool shown;
        platform::Rect frame;
        const char* text;
        double fontSize, radius;
    } cases[] = {
        {3, 9, true, {w + 20, mid - 8, 16, 16}, "9", 12, 8},
        {3, 12, true, {w + 20, mid - 8, 16, 16}, "12", 10, 8},
        {2, 0, true, {w + 20, mid - 7, 35, 14}, "NEW", 10, 7},
        {1, 0, true, {w + 15, 10, 10, 10}, "", -1, 5},
    };
    for (const auto& c : cases) {
        auto cell = badged(c.type, c.count);
        const auto& badge = *cell->hintLabel();
        SCOPED_TRACE(c.text);
        EXPECT_FALSE(badge.isHidden());
        EXPECT_EQ(c.frame, badge.frame());
        EXPECT_EQ(c.text, badge.text());
        // A negative size marks a case whose font does not matter: the dot has no text.
        if (c.fontSize > 0) {
            EXPECT_EQ(c.fontSize, badge.font().pointSize());
        }
        EXPECT_EQ(c.radius, badge.cornerRadius());
        EXPECT_TRUE(badge.clipsToBounds());
    }
    // A count badge with nothing to count stays hidden, and type 0 has no badge whatever its
    // count.
    EXPECT_TRUE(badged(3, 0)->hintLabel()->isHidden());
    EXPECT_TRUE(badged(0, 5)->hintLabel()->isHidden());
}

TEST_F(SettingCellsTest, DisabledRowTakesNoTouchesAndUsesTheInfoColour) {
    auto& resources = ZVDialerResourceManager::sharedManager();
    const auto info = resources.getUIColorFromNumberString("generalSettingCell_infoText_color");
    const auto main = resources.getUIColorFromNumberString("generalSettingCell_MainText_color");
    // If the two colours were equal, the colour checks below would pass whichever one the cell
    // used.
    ASSERT_NE(info, main);
    auto item = GoDetailSettingItemModel::itemWithTitlePageType("About", kSettingPageAbout);
    auto cell = DefaultSettingCellView::defaultCellWithDataForPosition(item, kCellPositionSingle);
    EXPECT_TRUE(cell->isUserInteractionEnabled());
    EXPECT_EQ(main, cell->textLabel()->textColor());
    EXPECT_EQ(platform::L("About"), cell->textLabel()->text());

    item->isEnabled = false;
    // The same cell is filled a second time, as happens when a row is refreshed. The fill has to
    // replace the state left by the enabled item, both the touch handling and the colour.
    cell->fillData(item);
    EXPECT_FALSE(cell->isUserInteractionEnabled());
    EXPECT_EQ(info, cell->textLabel()->textColor());
}

TEST_F(SettingCellsTest, ConfirmationsFlipTheSwitchOnlyOnConfirm) {
    // The stored value starts as off, so the first click is a switching on, the direction that has
    // a question here.
    settings->setDial_tone(false);
    auto item = SwitchSettingItemModel::itemWithTitleSettingKeyInSettings("Dial tone", "DialTone", settings);
    auto cell = SwitchSettingCellView::switchCellWithDataForPosition(item, kCellPositionTop);
    int saved = 0;
    // Counts how often the action block runs: once for each change that is stored, not for a
    // refused one.
    cell->setActionBlock([&] { ++saved; });
    cell->setOpenAlertStr(std::string("Open?"));

    // With a question set, the click only raises the alert. Switch, stored value and action block
    // all wait for the answer, and cancelling leaves the three as they were.
    cell->onSwitchClick();
    ASSERT_NE(nullptr, frontAlert());
    EXPECT_EQ("Open?", frontAlert()->title());
    ASSERT_TRUE(platform::EventInjector::tapAlertButton("取消"));
    EXPECT_FALSE(cell->getSwitch()->isOn());
    EXPECT_FALSE(settings->dial_tone());
    EXPECT_EQ(0, saved);

    cell->onSwitchClick();
    // Confirming moves the switch, stores the value and runs the block once, all before the button
    // tap returns to the test.
    ASSERT_TRUE(platform::EventInjector::tapAlertButton("确认"));
    EXPECT_TRUE(cell->getSwitch()->isOn());
    EXPECT_TRUE(settings->dial_tone());
    EXPECT_EQ(1, saved);

    // Switching off has no text: at once.
    cell->onSwitchClick();
    EXPECT_EQ(nullptr, frontAlert());
    EXPECT_FALSE(settings->dial_tone());
    EXPECT_EQ(2, saved);

    // The setting is off at this point. With the questions swapped, the next click switches on
    // without asking and the one after it, switching off, has to ask.
    cell->setOpenAlertStr(std::nullopt);
    cell->setCloseAlertStr(std::string("Close?"));
    cell->onSwitchClick();  // on at once
    EXPECT_EQ(nullptr, frontAlert());
    cell->onSwitchClick();
    ASSERT_NE(nullptr, frontAlert());
    EXPECT_EQ("Close?", frontAlert()->title());
    ASSERT_TRUE(platform::EventInjector::tapAlertButton("取消"));
    // Cancelling the closing question keeps both the stored value and the switch on.
    EXPECT_TRUE(settings->dial_tone());
    EXPECT_TRUE(cell->getSwitch()->isOn());
}

TEST_F(SettingCellsTest, ValueRowsPutTheValueBesideOrBelowTheTitle) {
    auto plain = NonOpSettingItemModel::itemWithTitleSubTitleAdditionalInfo("Version", std::nullopt, "5.2.2");
    // With a value and no subtitle the row takes the Value1 style, which puts the value beside the
    // title.
    auto cell = NonOpSettingCellView::nonopCellWithDataForPosition(plain, kCellPositionTop);
    EXPECT_EQ(platform::TableViewCellStyle::Value1, cell->cellStyle());
    EXPECT_EQ("5.2.2", cell->detailTextLabel()->text());
    EXPECT_EQ(platform::TableViewCellSelectionStyle::None, cell->selectionStyle());

    // With both a subtitle and a value the style changes to Subtitle, and the second line shows
    // the value "5.2.2", not the text "Update date".
    auto both = NonOpSettingItemModel::itemWithTitleSubTitleAdditionalInfo("Version", "Update date", "5.2.2");
    cell = NonOpSettingCellView::nonopCellWithDataForPosition(both, kCellPositionTop);
    EXPECT_EQ(platform::TableViewCellStyle::Subtitle, cell->cellStyle());
    EXPECT_EQ("5.2.2", cell->detailTextLabel()->text());

    // With neither of them no detail label is needed, so the style is Default.
    auto bare = NonOpSettingItemModel::itemWithTitleSubTitleAdditionalInfo("Version", std::nullopt, std::nullopt);
    EXPECT_EQ(platform::TableViewCellStyle::Default, NonOpSettingCellView::styleForData(*bare));
}

TEST_F(SettingCellsTest, ChoiceCellChecksOnlyTheStoredChoice) {
    settings->setListClick(2);
    // The stored choice is 2: the item expecting 0 gets no mark and the item expecting 2 gets the
    // check mark. Both cells read the same setting, so the comparison with the expected value
    // alone decides.
    for (int value : {0, 2}) {
        auto item = SingleSelectionSettingItemModel::itemWithTitleSettingKeyForExpectedValueInSettings(
            "Dial", "ListOnClick", Value(value), settings);
        auto cell = SingleSelectionSettingCellView::singleSelectionCellWithDataForPosition(item, kCellPositionTop);
        EXPECT_EQ(
            value == 2 ? platform::TableViewCellAccessoryType::Checkmark : platform::TableViewCellAccessoryType::None,
            cell->accessoryType())
            << value;
    }
}

}  // namespace
