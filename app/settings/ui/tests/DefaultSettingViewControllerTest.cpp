/*
 * Tests the settings pages that are built from page models: choices, switches, the about page, row
 * reuse and feature tips. A page is opened by its type, and a tap or a selected row changes the
 * settings object, which is then saved to the file. The tests compare up to three places after a
 * change, namely the object in memory, the saved file and the cells on the page, since all must
 * agree both when saving works and when it fails. A change of model object shows that the page was
 * rebuilt.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <filesystem>

#include "app/settings/tests/SettingsTestSupport.h"
#include "app/foundation/UserDefaultsManager.h"
#include "app/settings/ui/DefaultSettingCellView.h"
#include "app/settings/ui/DefaultSettingPageView.h"
#include "app/settings/ui/DefaultSettingViewController.h"
#include "app/settings/FeatureTipModel.h"
#include "app/settings/GoDetailSettingItemModel.h"
#include "app/settings/SettingPageModel.h"
#include "app/settings/SettingSectionModel.h"
#include "app/settings/SettingsCreator.h"
#include "app/settings/ui/SwitchSettingCellView.h"
#include "app/presentation/ui/HighlightTip.h"
#include "app/web/ui/CommonWebViewController.h"
#include "platform/dispatch/Pump.h"
#include "platform/dispatch/Queue.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/testing/FileFaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"

using platform::IndexPath;
using platform::Value;

namespace {

class SettingsPageTest : public SettingsTest {
protected:
    // Overwrites `navigation` with the controller that shows the new page. A test that opens two
    // pages therefore reaches only the second one's controller through it.
    std::shared_ptr<DefaultSettingViewController> open(int type) {
        auto page =
            DefaultSettingViewController::controllerWithPageModel(SettingsCreator::creator()->modelForPage(type));
        navigation = show(page);
        return page;
    }
    static platform::TableView& table(DefaultSettingViewController& page) { return *page.pageView()->tableView(); }
    // Null when the table has no cell for the row or its cell is of another class. A rebuild can
    // put another cell in the row, so tests ask again after a change instead of keeping the
    // pointer.
    static std::shared_ptr<DefaultSettingCellView> cell(DefaultSettingViewController& page, IndexPath ip) {
        return std::dynamic_pointer_cast<DefaultSettingCellView>(table(page).cellForRowAtIndexPath(ip));
    }
    std::shared_ptr<platform::NavigationController> navigation;
};

// Writes of the settings file fail, as on a full disk, until the object goes.
struct FullDisk {
    // The fault covers the whole folder of the settings file, so a write to a temporary file
    // beside it fails too. ENOSPC is the error a full disk gives.
    FullDisk() {
        platform::FileFaults::failWritesBelow(
            std::filesystem::path(AppSettingsModel::getAppSettingsDataFileName()).parent_path().string(), ENOSPC);
    }
    // Lifting the fault in the destructor means that a test left early by an ASSERT does not pass
    // failing writes on to the next one.
    ~FullDisk() { platform::FileFaults::clear(); }
};

// The title of the alert on top, after it is closed; "" when none shows.
std::string takeAlert() {
    // Closing the alert as it is read lets a second call in the same test see only a newer one.
    // The title is copied before the alert goes.
    auto alerts = platform::AlertView::visibleAlerts();
    if (alerts.empty()) return "";
    const std::string title = alerts.back()->title();
    alerts.back()->dismissWithClickedButtonIndex(0, false);
    return title;
}

TEST_F(SettingsPageTest, ChoosingAChoiceStoresSavesAndMovesTheCheckmark) {
    auto page = open(kSettingPageCustomizeClick);
    // Kept to compare by identity: a rebuild gives the page a different model object, even where
    // the contents are alike.
    auto before = page->model();
    EXPECT_EQ(platform::TableViewCellAccessoryType::Checkmark, cell(*page, {0, 0})->accessoryType());
    page->didSelectRowAtIndexPath(table(*page), {0, 1});
    // The stored value is not the row index: the row at index 1 stores 2.
    EXPECT_EQ(2, settings->listClick());
    // Looks at the saved value and not the object in memory, so it fails if the choice was set but
    // not written.
    EXPECT_EQ(2, savedSetting("ListOnClick").intValue());
    EXPECT_NE(before, page->model());
    EXPECT_EQ(platform::TableViewCellAccessoryType::None, cell(*page, {0, 0})->accessoryType());
    EXPECT_EQ(platform::TableViewCellAccessoryType::Checkmark, cell(*page, {0, 1})->accessoryType());
}

TEST_F(SettingsPageTest, OnlyWatchedKeysRebuildThePage) {
    auto page = open(kSettingPageMain);
    auto before = page->model();
    // The tone is not among the keys this page watches, so the value changes in memory while the
    // page keeps its model.
    settings->setDial_tone(!settings->dial_tone());
    EXPECT_EQ(before, page->model());
    // Appearing rebuilds.
    page->beginAppearanceTransition(false, false);
    page->endAppearanceTransition();
    // The page was already showing, so it had to go through a disappearance first. The rebuild
    // belongs to the start of appearing: the model is checked before the transition ends.
    page->beginAppearanceTransition(true, false);
    EXPECT_NE(before, page->model());
}

TEST_F(SettingsPageTest, SwitchTapStoresTheStateAndWritesTheFile) {
    auto page = open(kSettingPageMain);
    const bool wasOn = settings->dial_tone();
    auto dialTone = std::dynamic_pointer_cast<SwitchSettingCellView>(cell(*page, {1, 0}));
    ASSERT_NE(nullptr, dialTone);
    // Makes sure section 1, row 0 is still the dial tone. If the rows were reordered the test
    // would stop here instead of switching another setting.
    ASSERT_EQ(std::optional<std::string>("Dial tone"), dialTone->cellData()->title);
    auto area = dialTone->accessoryView();
    ASSERT_NE(nullptr, area);
    const auto r = area->convertRectToView(area->bounds(), nullptr);
    // The tap lands in the middle of the accessory area in window coordinates, so it takes the
    // path of a user's touch and does not set the switch directly.
    platform::EventInjector::tap({r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2});
    EXPECT_EQ(!wasOn, settings->dial_tone());
    EXPECT_EQ(!wasOn, dialTone->getSwitch()->isOn());
    EXPECT_EQ(!wasOn, savedSetting("DialTone").boolValue());
}

// A change the settings file cannot take goes back, on the page and in memory, and says so;
// the file keeps what it had.
TEST_F(SettingsPageTest, ChangesThatCannotBeSavedGoBackAndSaySo) {
    auto page = open(kSettingPageMain);
    // Puts the present state into the file while writes still work. The later checks of the saved
    // values need this known starting point.
    ASSERT_TRUE(settings->saveToFile());
    const bool wasOn = settings->dial_tone();
    auto dialTone = std::dynamic_pointer_cast<SwitchSettingCellView>(cell(*page, {1, 0}));
    ASSERT_NE(nullptr, dialTone);
    auto area = dialTone->accessoryView();
    const auto r = area->convertRectToView(area->bounds(), nullptr);
    {
        // The disk is full only for the tap; the braces end the fault before the alert is awaited
        // and the file is read back.
        FullDisk full;
        platform::EventInjector::tap({r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2});
    }
    // Runs the work still queued after the failed save, so that the alert is up before it is
    // taken.
    platform::pumpUntilIdle();
    EXPECT_EQ(platform::L("Failed to save the setting"), takeAlert());
    // Memory, switch and file each have to show the old state. A switch left in its new position
    // would claim a setting that was never stored.
    EXPECT_EQ(wasOn, settings->dial_tone());
    EXPECT_EQ(wasOn, dialTone->getSwitch()->isOn());
    EXPECT_EQ(wasOn, savedSetting("DialTone").boolValue());

    auto choices = open(kSettingPageCustomizeClick);
    const int chosen = settings->listClick();
    // The second row must start out unchosen, or selecting it would change nothing and the
    // rollback would go untested.
    ASSERT_EQ(platform::TableViewCellAccessoryType::Checkmark, cell(*choices, {0, 0})->accessoryType());
    {
        FullDisk full;
        // The same rule for a choice: after the failed save the checkmark has to be back on the
        // first row and gone from the second.
        choices->didSelectRowAtIndexPath(table(*choices), {0, 1});
    }
    platform::pumpUntilIdle();
    EXPECT_EQ(platform::L("Failed to save the setting"), takeAlert());
    EXPECT_EQ(chosen, settings->listClick());
    EXPECT_EQ(chosen, savedSetting("ListOnClick").intValue());
    EXPECT_EQ(platform::TableViewCellAccessoryType::Checkmark, cell(*choices, {0, 0})->accessoryType());
    EXPECT_EQ(platform::TableViewCellAccessoryType::None, cell(*choices, {0, 1})->accessoryType());
}

TEST_F(SettingsPageTest, WorkerChangeRebuildsOnTheMainThreadWhileTheWorkerWaits) {
    auto actions = open(kSettingPageCustomizeActions);
    // Covered by another page, it still listens.
    auto left = DefaultSettingViewController::controllerWithPageModel(
        SettingsCreator::creator()->modelForPage(kSettingPageCustomizeLeftSwipe));
    navigation->pushViewController(left, false);
    settle();
    // Taken once the push has settled, so a rebuild caused by the covering page is not mistaken
    // for the one the worker asks for.
    auto before = actions->model();
    std::atomic<bool> done{false}, rebuiltBeforeReturn{false};
    std::atomic<bool> onWorker{false};
    platform::Queue::global()->async([&] {
        onWorker = !platform::isMainThread();
        // The notification carries the changed key as its value. It is posted directly, without
        // changing the setting, so the rebuild comes from the notification alone.
        platform::NotificationCenter::defaultCenter().post(N_SETTINGS_ITEM_CHANGED, nullptr, Value("ListSwipeLeft"));
        // Read on the worker after the post returned: the main thread is waiting in the
        // pump meanwhile, so the page is not touched concurrently.
        rebuiltBeforeReturn = actions->model() != before;
        // Set last: when the main thread sees `done`, the other two results are already stored.
        done = true;
    });
    // Pumping is essential. The post returns only after the main thread has rebuilt the page, so a
    // main thread that merely blocked here would leave both waiting for each other. The wait also
    // keeps the locals alive while the worker uses them by reference.
    ASSERT_TRUE(platform::pumpUntil([&] { return done.load(); }));
    EXPECT_TRUE(onWorker);
    EXPECT_TRUE(rebuiltBeforeReturn);
}

TEST_F(SettingsPageTest, AboutPageHasThreeRowsAndFourContactLines) {
    auto page = open(kSettingPageAbout);
    EXPECT_EQ(1, table(*page).numberOfSections());
    EXPECT_EQ(3, table(*page).numberOfRowsInSection(0));
    std::vector<double> lineTops;
    std::vector<std::shared_ptr<platform::Button>> links;
    // Looks at direct subviews only, so labels inside the buttons are not counted among the
    // contact lines.
    for (const auto& v : page->view()->subviews()) {
        if (auto label = std::dynamic_pointer_cast<platform::Label>(v)) lineTops.push_back(label->frame().origin.y);
        if (auto button = std::dynamic_pointer_cast<platform::Button>(v)) links.push_back(button);
    }
    // Four lines at a spacing of 25, from 252 to 327. The two links stand on the first and third
    // of them, at 252 and 302.
    EXPECT_EQ((std::vector<double>{252, 277, 302, 327}), lineTops);
    ASSERT_EQ(2u, links.size());
    EXPECT_EQ(252, links[0]->frame().origin.y);
    EXPECT_EQ(302, links[1]->frame().origin.y);
    EXPECT_GT(links[0]->frame().origin.x, 10);

    page->urlBtnPressed(*links[1]);
    settle();
    auto web = std::dynamic_pointer_cast<CommonWebViewController>(navigation->topViewController());
    ASSERT_NE(nullptr, web);
    // The link's title doubles as its address: what the button shows is what the web page is
    // given.
    EXPECT_EQ(links[1]->titleForState(platform::ControlState::Normal), web->url_string());
}

TEST_F(SettingsPageTest, RebuiltRowsKeepTheirOwnStyleAndTexts) {
    // "Gesture dialing" and "Slide on the item" share a reuse identifier; only the second
    // has a second line.
    settings->setSlide_confirm(true);
    auto page = open(kSettingPageMain);
    // Repeated because rows that share a reuse identifier can swap cells at a reload; a second
    // line left on the wrong cell might not show in the first round.
    for (int i = 0; i < 3; ++i) {
        page->reloadModelData();
        // Lays the table out at once, so the cells fetched next are those of the reloaded model.
        table(*page).layoutIfNeeded();
        auto gesture = cell(*page, {0, 0});
        auto slide = cell(*page, {2, 0});
        ASSERT_NE(nullptr, gesture);
        ASSERT_NE(nullptr, slide);
        EXPECT_EQ(platform::L("Gesture dialing"), gesture->textLabel()->text());
        // Either form is right for a row without a second line: no detail label, or one whose text
        // is empty.
        EXPECT_TRUE(!gesture->detailTextLabel() || gesture->detailTextLabel()->text().empty());
        ASSERT_NE(nullptr, slide->detailTextLabel());
        EXPECT_EQ(platform::L("Opening"), slide->detailTextLabel()->text());
    }
}

TEST_F(SettingsPageTest, UntitledSectionsHaveEmptyHeaders) {
    auto page = open(kSettingPageMain);
    // The header title is present but empty, which is not the same as an absent optional.
    EXPECT_EQ(std::optional<std::string>(""), page->titleForHeaderInSection(table(*page), 0));
    // Section 9 and row 5 are out of range; the page answers 0 and null, so callers may ask
    // without checking first.
    EXPECT_EQ(0, page->numberOfRowsInSection(table(*page), 9));
    EXPECT_EQ(nullptr, page->itemForIndexPath({0, 5}));
}

TEST_F(SettingsPageTest, TappedRowsFeatureTipGoesAway) {
    auto item = GoDetailSettingItemModel::itemWithTitlePageType("About", kSettingPageAbout);
    // The tip is tied to a stored value and the value expected for it. Selecting the row stores
    // true under this key, which counts the tip as seen.
    item->featureTip = FeatureTipModel::featureTipModelWithKeyExpectedValue("FLOW_STREAM_HEADER_BUTTON", Value(true));
    // The model holds the same item object as the test, so the flag on `item` can be checked after
    // the page has changed it.
    auto model = SettingPageModel::pageWithTitleSectionsTypeSettings(
        std::nullopt, SettingPageModel::Sections{SettingSectionModel::sectionWithItems({item})}, 42, settings);
    auto page = DefaultSettingViewController::controllerWithPageModel(model);
    page->view();  // loaded, not shown: the model stays
    table(*page).reloadData();
    table(*page).layoutIfNeeded();
    auto before = cell(*page, {0, 0});
    ASSERT_NE(nullptr, before);
    ASSERT_NE(nullptr, before->tip());
    EXPECT_NE(nullptr, before->tip()->tipsView());

    // Selecting the row must hide the tip in the item, store the key and, after the next layout,
    // leave the cell without its tip.
    page->didSelectRowAtIndexPath(table(*page), {0, 0});
    EXPECT_FALSE(item->featureTip->showTip);
    EXPECT_TRUE(UserDefaultsManager::boolValueForKey("FLOW_STREAM_HEADER_BUTTON"));
    table(*page).layoutIfNeeded();
    EXPECT_EQ(nullptr, cell(*page, {0, 0})->tip());
    // A page without a title keeps the base header title.
    EXPECT_EQ(FennickViewController().headerTitle(), page->headerTitle());
}

}  // namespace
