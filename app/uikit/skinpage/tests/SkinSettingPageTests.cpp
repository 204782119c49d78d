/*
 * Drives the whole skin page: the choice of tab, the layout, the installed and online grids,
 * downloads, applying a skin and deleting one. Each test prepares installed packages and server
 * replies first, then calls open, which shows the page in a window and waits for a running list
 * load. Actions go in through buttons, taps or the page's own methods, and results are read from
 * the views, the files, the current skin and the server's request count. Work that finishes later
 * is awaited by pumping the main queue.
 */
#include "SkinPageFixture.h"
#include "app/net/download/NetworkDataDownloaderWrapper.h"
#include "app/uikit/controls/HeadTabBar.h"
#include "app/uikit/controls/ZVHeaderButton.h"
#include "app/uikit/skinpage/SkinDataDownloadJob.h"
#include "app/uikit/skinpage/SkinSettingViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressView.h"
#include "platform/ui/ScrollView.h"

namespace {

using platform::testserver::Reply;

// Adds the page and a count of skin change notifications to the shared fixture, so tests can check
// that a skin change is announced once and not several times.
class SkinSettingPageTest : public SkinPageTest {
protected:
    void SetUp() override {
        SkinPageTest::SetUp();
        // Registered under `this`, whose callback captures the test object; TearDown has to remove
        // it before that object goes away.
        platform::NotificationCenter::defaultCenter().addObserver(
            this, N_SKIN_SHOULD_CHANGE, nullptr, [this](const platform::Notification&) { ++skinChanges; });
    }
    void TearDown() override {
        platform::NotificationCenter::defaultCenter().removeObserver(this);
        // Gives up the test's own reference. The window can still hold the page until closeWindow,
        // called by the base TearDown, clears its root controller.
        page.reset();
        SkinPageTest::TearDown();
    }

    // Opens the page on a tab and lets a list load finish.
    void open(std::optional<int> startPage) {
        openWindow();
        page = std::make_shared<SkinSettingViewController>();
        // Set before the page enters the window. Without a value the page keeps its own default,
        // which StartPageChoosesTheTab expects to be the online tab.
        if (startPage) page->setStartPage(*startPage);
        window->setRootViewController(page);
        settle();
    }
    void settle() {
        // The loaded list is delivered on the main thread, so the queue has to be pumped rather
        // than slept on. With no load running this returns at once. On a timeout the assert leaves
        // only this helper, and the caller goes on.
        ASSERT_TRUE(platform::pumpUntil([&] { return !page->isLoadingRemoteSkinInfos(); }, std::chrono::seconds(20)));
    }
    // The selected tab is the one whose button is disabled, so it cannot be pressed again.
    bool tabSelected(int index) const { return !page->tabBar()->buttonArray()[index]->isEnabled(); }
    std::string title(const std::shared_ptr<RemoteSkinItemView>& item) const {
        return item->button()->titleForState(platform::ControlState::Normal).value_or("");
    }
    static void press(const std::shared_ptr<RemoteSkinItemView>& item) {
        item->button()->sendActionsForControlEvents(platform::ControlEvents::TouchUpInside);
    }
    static std::string currentSkin() { return ZVDialerResourceManager::sharedManager().skinTheme(); }

    std::shared_ptr<SkinSettingViewController> page;
    int skinChanges = 0;
};

TEST_F(SkinSettingPageTest, StartPageChoosesTheTab) {
    struct Case {
        std::optional<int> start;
        bool online;
    };
    serveList({{"online.red", "Red", "red.zip"}});
    // No value and 0 open the online tab; 1 and also -1 open the installed one.
    for (const Case& c : {Case{std::nullopt, true}, Case{0, true}, Case{1, false}, Case{-1, false}}) {
        // 99 merely labels the case without a start page in failure messages.
        SCOPED_TRACE(c.start.value_or(99));
        // Without this the second online case would be answered from memory, and the request count
        // below would not grow.
        WebSkinInfoProvider::clearCachedOnlineSkinInfos();
        const size_t before = server.requestCount();
        open(c.start);
        EXPECT_EQ(tabSelected(0), c.online);
        EXPECT_EQ(tabSelected(1), !c.online);
        EXPECT_EQ(page->isLocal(), !c.online);
        EXPECT_EQ(page->remoteScrollView()->isHidden(), !c.online);
        EXPECT_EQ(page->localScrollView()->isHidden(), c.online);
        EXPECT_EQ(server.requestCount() > before, c.online);  // only the online tab loads
        closeWindow();
    }
}

TEST_F(SkinSettingPageTest, LayoutFollowsTheScreen) {
    open(1);
    // Centred on the 320 wide screen: 68 + 184 + 68 = 320.
    EXPECT_EQ(page->tabBar()->frame(), (platform::Rect{68, 27.5, 184, 30}));
    // The lists fill the screen below the top 65 points: 65 + 503 = 568 here, and 65 + 415 = 480
    // on the shorter screen below.
    EXPECT_EQ(page->localScrollView()->frame(), (platform::Rect{0, 65, 320, 503}));
    EXPECT_EQ(page->remoteScrollView()->frame().size.height, 503);
    EXPECT_EQ(page->backgroundView()->frame().origin.y, 20);
    EXPECT_EQ(page->connectionActivityIndicatorView()->frame(), (platform::Rect{142, 145, 36, 36}));
    closeWindow();

    struct Case {
        const char* version;
        double backgroundY;
    };
    // Changed only after the first window is closed, because openWindow takes its size from the
    // main screen.
    platform::Device::setScreen({320, 480, 2});
    // The screen is 88 points shorter than before, and the background moves up by as much: 20 - 88
    // = -68. On 6.1 it sits a further 20 points higher, at -88.
    for (const Case& c : {Case{"8.4", -68}, Case{"6.1", -88}}) {
        SCOPED_TRACE(c.version);
        platform::Device::setSystemVersion(c.version);
        open(1);
        EXPECT_EQ(page->localScrollView()->frame().size.height, 415);
        EXPECT_EQ(page->remoteScrollView()->frame().size.height, 415);
        EXPECT_EQ(page->backgroundView()->frame().origin.y, c.backgroundY);
        closeWindow();
    }
}

TEST_F(SkinSettingPageTest, InstalledGridShowsUsableSkinsAndOnlineOffersTheRest) {
    // 5200 and 5199 lie on either side of the oldest version still accepted.
    installSkin("blue", "test.blue", 5200);
    installSkin("old", "test.old", 5199);
    serveList({{"test.blue", "Blue", "blue.zip"}, {"test.old", "Old", "old.zip"}, {"online.red", "Red", "red.zip"}});
    open(1);
    auto items = page->localItems();
    ASSERT_EQ(items.size(), 2u);  // the default and blue; old is expired
    EXPECT_EQ(items[0]->skinInfo()->skinID, DEFAULT_SKIN_ID);
    EXPECT_EQ(items[0]->frame(), (platform::Rect{10, 0, 155, 125}));
    // The second column starts where the first ends: 10 + 155 = 165. Two items fill one row, so
    // the content is 125 high.
    EXPECT_EQ(items[1]->frame(), (platform::Rect{165, 0, 155, 125}));
    EXPECT_TRUE(items[0]->showsCheckedView());
    EXPECT_FALSE(items[1]->showsCheckedView());
    EXPECT_EQ(page->localScrollView()->contentSize(), (platform::Size{320, 125}));
    EXPECT_FALSE(page->editButton()->isHidden());  // blue is removable

    page->tabBar()->clickTabIndex(0);
    settle();
    auto online = page->remoteItems();
    // The list offers three skins, but test.blue is installed and usable and drops out. The
    // expired test.old is offered again, and the order of the list is kept.
    ASSERT_EQ(online.size(), 2u);
    EXPECT_EQ(online[0]->skinInfo()->skinID, "test.old");
    EXPECT_EQ(online[0]->frame(), (platform::Rect{10, 10, 145, 145}));
    EXPECT_EQ(online[1]->frame(), (platform::Rect{165, 10, 145, 145}));
    EXPECT_TRUE(page->editButton()->isHidden());
    // One row: the top margin of 10 plus the item height of 145.
    EXPECT_EQ(page->remoteScrollView()->contentSize(), (platform::Size{320, 155}));

    // Coming back shows the list at once, without loading it again.
    const size_t requests = server.requestCount();
    page->tabBar()->clickTabIndex(1);
    page->tabBar()->clickTabIndex(0);
    EXPECT_FALSE(page->isLoadingRemoteSkinInfos());
    EXPECT_EQ(page->remoteItems().size(), 2u);
    EXPECT_EQ(server.requestCount(), requests);
}

TEST_F(SkinSettingPageTest, OnlyBuiltInSkinsHideTheEditButton) {
    open(1);
    EXPECT_EQ(page->localItems().size(), 1u);
    EXPECT_TRUE(page->editButton()->isHidden());
}

TEST_F(SkinSettingPageTest, LoadingFailureEmptyListAndReload) {
    installSkin("blue", "test.blue", 5300);
    // A failed list reaches the page as an empty result, which it answers with the reload view.
    // The failure is not cached, so the reload further down asks the server again.
    server.on("GET", root() + "/skinsInfo.xml", Reply(404, ""));
    open(0);
    EXPECT_FALSE(page->remoteSkinReloadView()->isHidden());
    EXPECT_TRUE(page->connectionStatusLabel()->isHidden());
    EXPECT_FALSE(page->connectionActivityIndicatorView()->isAnimating());

    // Every offered skin is installed already: the empty view.
    serveList({{"test.blue", "Blue", "blue.zip"}});
    page->remoteSkinReloadViewClicked(*page->remoteSkinReloadView());
    // Checked before settle, while the second load is still running, because the label shows only
    // during a load.
    EXPECT_FALSE(page->connectionStatusLabel()->isHidden());
    settle();
    EXPECT_TRUE(page->remoteSkinReloadView()->isHidden());
    // The server did return a skin this time, but nothing is left after removing installed ones,
    // so the empty view appears and not the reload view.
    EXPECT_FALSE(page->remoteSkinEmptyView()->isHidden());
    EXPECT_TRUE(page->remoteItems().empty());
}

TEST_F(SkinSettingPageTest, ListLoadedWhileTheInstalledTabShowsWaitsForTheOnlineTab) {
    serveList({{"online.red", "Red", "red.zip"}});
    // Replaces the list reply with one delayed by 200 ms, so the tab changes below happen while
    // the load is running. The icon reply from serveList stays.
    server.on("GET", root() + "/skinsInfo.xml", [] {
        Reply r(200, listXml({{"online.red", "Red", "red.zip"}}));
        r.delay = std::chrono::milliseconds(200);
        return r;
    }());
    openWindow();
    page = std::make_shared<SkinSettingViewController>();
    window->setRootViewController(page);
    // Loading begins as soon as the page is in the window; if it had not, the tab changes would
    // prove nothing.
    ASSERT_TRUE(page->isLoadingRemoteSkinInfos());
    page->tabBar()->clickTabIndex(1);
    page->tabBar()->clickTabIndex(0);  // no second load
    page->tabBar()->clickTabIndex(1);
    settle();
    EXPECT_EQ(server.requestCount(), 2u);  // the list and its icon
    EXPECT_TRUE(page->remoteScrollView()->isHidden());
    // A load that ends while the installed tab is in front must not bring up any online view. The
    // result is kept, and the item is built on return to the online tab.
    EXPECT_TRUE(page->remoteSkinReloadView()->isHidden());
    EXPECT_TRUE(page->remoteItems().empty());
    page->tabBar()->clickTabIndex(0);
    EXPECT_EQ(page->remoteItems().size(), 1u);
}

TEST_F(SkinSettingPageTest, DownloadShowsProgressThenUseAppliesTheSkin) {
    const std::string package = packageBytes("red", "online.red");
    serveList({{"online.red", "Red", "red.zip"}});
    platform::testserver::ServedFile file(package);
    // The server stops halfway, so the download stays in progress while the test looks at it. Half
    // of the package shows as about 0.5 * 0.95 = 0.475, which is why waiting for more than 0.4
    // succeeds.
    file.stallAfter = package.size() / 2;
    server.serveFile(root() + "/red.zip", file);
    open(0);
    auto item = page->remoteItems().at(0);
    press(item);
    EXPECT_EQ(item->buttonStatus(), 1);
    EXPECT_EQ(title(item), platform::L("Cancel"));
    ASSERT_TRUE(platform::pumpUntil([&] { return item->downloadProgress() > 0.4f; }, std::chrono::seconds(20)));
    auto wrapper = NetworkDataDownloadWrapperManager::downloaderForIdentity("SKIN_online.red");
    ASSERT_TRUE(wrapper);
    // Both sides can be compared exactly because the stalled transfer no longer moves.
    EXPECT_FLOAT_EQ(item->downloadProgress(),
                    SkinSettingViewController::downloadProgress95Discount(wrapper->downloadPercent()));
    EXPECT_FALSE(item->progressView()->isHidden());

    // Download pressed again while it runs starts nothing; the page rebuilt shows the run.
    item->setButtonStatus(0);
    press(item);
    EXPECT_EQ(NetworkDataDownloadWrapperManager::downloaderForIdentity("SKIN_online.red"), wrapper);
    EXPECT_EQ(item->buttonStatus(), 1);

    // Cancel returns to Download.
    press(item);
    EXPECT_EQ(item->buttonStatus(), 0);
    // Cancelling also takes the download out of the registry, so the next press starts a new one.
    EXPECT_FALSE(NetworkDataDownloadWrapperManager::downloaderForIdentity("SKIN_online.red"));

    // The whole package: Use.
    server.serveFile(root() + "/red.zip", package);
    press(item);
    ASSERT_TRUE(platform::pumpUntil([&] { return item->buttonStatus() == 2; }, std::chrono::seconds(20)));
    EXPECT_EQ(title(item), platform::L("Use"));
    EXPECT_TRUE(item->progressView()->isHidden());
    // Status 2 means more than a finished transfer: the archive is already unpacked into the skin
    // folder.
    EXPECT_TRUE(platform::Files::exists(skinFolder + "/red/info.plist"));

    // In status 2 the same button applies the skin instead of downloading it, and the change is
    // announced once.
    press(item);
    EXPECT_EQ(currentSkin(), "online.red");
    EXPECT_EQ(skinChanges, 1);
    EXPECT_EQ(item->buttonStatus(), 2);
    EXPECT_TRUE(page->editButton()->isHidden());
}

TEST_F(SkinSettingPageTest, ProgressIsDiscountedToNinetyFivePercent) {
    // A finished transfer, 1.0, shows as 0.95 and half of it as 0.475, so the transfer alone does
    // not fill the bar.
    for (float f : {0.0f, 0.5f, 1.0f})
        EXPECT_FLOAT_EQ(SkinSettingViewController::downloadProgress95Discount(f), static_cast<float>(0.95 * f));
}

TEST_F(SkinSettingPageTest, FailedDownloadReturnsToDownloadWithTheAlert) {
    serveList({{"online.red", "Red", "red.zip"}});
    // The archive is valid and arrives in full, but its folder "blue" does not match the "red"
    // expected from red.zip.
    server.serveFile(root() + "/red.zip", zipBytes({{"blue/info.plist", "x"}}));  // another skin's folder
    open(0);
    auto item = page->remoteItems().at(0);
    press(item);
    ASSERT_TRUE(platform::pumpUntil([&] { return item->buttonStatus() == 0; }, std::chrono::seconds(20)));
    // Neither the foreign folder nor the expected one may remain after the failure.
    EXPECT_FALSE(platform::Files::exists(skinFolder + "/blue"));
    EXPECT_FALSE(platform::Files::exists(skinFolder + "/red"));
    auto alerts = platform::AlertView::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->message(), platform::L("Network connection failed for downloading package") + ": Red");
}

TEST_F(SkinSettingPageTest, OpeningThePageCancelsRunningSkinDownloads) {
    serveList({{"online.red", "Red", "red.zip"}});
    platform::testserver::ServedFile file(std::string(4096, 'x'));
    // Sends 100 of 4096 bytes and then waits, so the download is still running at each check. The
    // content is never unpacked and need not be an archive.
    file.stallAfter = 100;
    server.serveFile(root() + "/red.zip", file);
    open(0);
    press(page->remoteItems().at(0));
    ASSERT_TRUE(NetworkDataDownloadWrapperManager::downloaderForIdentity("SKIN_online.red"));
    window->setRootViewController(nullptr);
    // Both the window and the test let go of the page, yet the download stays registered because
    // it does not depend on the page.
    page.reset();  // leaving keeps it running
    EXPECT_TRUE(NetworkDataDownloadWrapperManager::downloaderForIdentity("SKIN_online.red"));
    // Opened on the installed tab, to show that the cancelling belongs to opening the page and not
    // to loading the online list.
    open(1);
    EXPECT_FALSE(NetworkDataDownloadWrapperManager::downloaderForIdentity("SKIN_online.red"));
}

TEST_F(SkinSettingPageTest, TappingAnInstalledSkinAppliesIt) {
    installSkin("blue", "test.blue", 5300);
    open(1);
    auto items = page->localItems();
    ASSERT_EQ(items.size(), 2u);
    items[1]->viewTapped();
    EXPECT_EQ(currentSkin(), "test.blue");
    EXPECT_EQ(skinChanges, 1);
    // `items` keeps the old views alive after the grid was rebuilt, which is what makes this check
    // possible.
    EXPECT_FALSE(items[1]->delegate());  // the old items no longer reach the page
    auto rebuilt = page->localItems();
    ASSERT_EQ(rebuilt.size(), 2u);
    EXPECT_TRUE(rebuilt[1]->showsCheckedView());
    EXPECT_TRUE(rebuilt[1]->delegate());
}

TEST_F(SkinSettingPageTest, DeletingInEditingMode) {
    installSkin("blue", "test.blue", 5300);
    installSkin("green", "test.green", 5300);
    auto& rm = ZVDialerResourceManager::sharedManager();
    rm.loadAllSkinInfoList();
    // Makes a removable skin the current one, so that deleting it forces a change of skin. This
    // call is not counted in skinChanges, which ends at 1.
    rm.setSkinTheme("test.blue");
    open(1);
    page->editDidClick();
    ASSERT_TRUE(page->isEditing());
    EXPECT_EQ(page->editButton()->titleForState(platform::ControlState::Normal), platform::L("Done"));
    auto items = page->localItems();
    // The default skin, blue and green.
    ASSERT_EQ(items.size(), 3u);
    EXPECT_FALSE(items[0]->showsDeleteButton());  // built in
    EXPECT_TRUE(items[1]->showsDeleteButton());
    // Blue is the current skin, but its mark is hidden while the delete buttons are shown.
    EXPECT_FALSE(items[1]->showsCheckedView());

    items[2]->viewTapped();  // a tap while editing does nothing
    EXPECT_EQ(currentSkin(), "test.blue");

    // Two deletes at once: the grid waits for both; the current skin falls back once.
    auto blue = std::find_if(items.begin(), items.end(), [](auto& i) { return i->skinInfo()->skinID == "test.blue"; });
    auto green =
        std::find_if(items.begin(), items.end(), [](auto& i) { return i->skinInfo()->skinID == "test.green"; });
    (*blue)->deleteButtonClicked();
    (*green)->deleteButtonClicked();
    // Nothing has been pumped yet: the clicks only schedule the removal, and the grid still shows
    // all three items.
    EXPECT_EQ(page->localItems().size(), 3u);
    ASSERT_TRUE(platform::pumpUntil([&] { return page->localItems().size() == 1u; }));
    EXPECT_FALSE(platform::Files::exists(skinFolder + "/blue"));
    EXPECT_FALSE(platform::Files::exists(skinFolder + "/green"));
    EXPECT_EQ(currentSkin(), DEFAULT_SKIN_ID);
    // Only the loss of the current skin is announced; deleting green changes nothing that is in
    // use.
    EXPECT_EQ(skinChanges, 1);
    EXPECT_FALSE(page->isEditing());  // the last removable skin went
    EXPECT_TRUE(page->editButton()->isHidden());
}

TEST_F(SkinSettingPageTest, LeavingEditingBeforeTheDelayedStepKeepsTheSkin) {
    installSkin("blue", "test.blue", 5300);
    open(1);
    page->editDidClick();
    page->localItems()[1]->deleteButtonClicked();
    // Ends editing before the main queue has run, so the removal scheduled by the click is still
    // waiting.
    page->editDidClick();
    // Lets the delayed step run. Without this the folder would exist simply because nothing had
    // tried to delete it yet.
    platform::pumpUntilIdle();
    EXPECT_TRUE(platform::Files::exists(skinFolder + "/blue/info.plist"));
}

}  // namespace
