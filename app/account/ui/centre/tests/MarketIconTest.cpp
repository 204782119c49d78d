// The market icon in both forms and the factory that builds it from the market toast:
// no toast, a toast without a package, an installed package, the line, repeated builds,
// taps and the entry animation on the fake clock.
#include "CentreFixture.h"
#include "app/account/ui/centre/HeadViewMarketIcon.h"
#include "app/account/ui/centre/MarketViewFactory.h"
#include "app/account/ui/centre/base/FrameAnimationView.h"
#include "app/foundation/UserDefaultsManager.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/controls/BreathingView.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/ImageView.h"

namespace {

// Counts the taps that the icon passes on.
class RecordingMarketPage : public HeadViewMarketDelegate {
public:
    void jumpToMarketAction() override { ++jumps; }
    int jumps = 0;
};

class MarketIconTest : public CentreTest {
protected:
    // The factory is a member and outlives TearDown, so an icon that a test left breathing is
    // stopped here, before the base fixture is taken down.
    void TearDown() override {
        factory.stopBreathingIfNeed();
        CentreTest::TearDown();
    }
    // A package already unpacked in its folder (there is no archive to unpack again).
    void installFolder(const std::string& folder) {
        // Writes the files a package holds straight into its folder, as they would lie there after
        // unpacking.
        for (const auto& [name, bytes] : packageEntries()) writeFile(documents(folder + "/" + name), bytes);
    }
    int shownTimes() { return system_->getPresentTimesWithToastId("market"); }
    // For a further build in the same test; the first one can call the factory directly.
    std::shared_ptr<HeadViewMarketIcon> build() {
        clock_->advance(platform::Duration(1));  // the toast may show again a moment later
        return factory.getPersonalCenterMarketViewWithDelegate(page);
    }

    MarketViewFactory factory;
    std::shared_ptr<RecordingMarketPage> page = std::make_shared<RecordingMarketPage>();
};

TEST_F(MarketIconTest, NoToastGivesNoIcon) {
    offer(std::nullopt);
    EXPECT_FALSE(factory.getPersonalCenterMarketViewWithDelegate(page));
    // The factory keeps no view either, and the two calls that follow must cope with having none.
    EXPECT_FALSE(factory.getCurrentMarketView());
    factory.stopBreathingIfNeed();
    factory.startFirstInAnimation();
    // A "vip" toast is none for a logged-out user.
    offer(std::string("vip"));
    EXPECT_FALSE(factory.getPersonalCenterMarketViewWithDelegate(page));
}

TEST_F(MarketIconTest, ToastWithoutAPackageGivesThePlainFormBreathing) {
    // Unlike "vip", this kind of toast is also given to a user who is logged out, as this one is.
    offer(std::string("allUser"));
    auto icon = factory.getPersonalCenterMarketViewWithDelegate(page);
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon, factory.getCurrentMarketView());
    EXPECT_EQ(HeadViewMarketIcon::kNormalHeight, icon->frame().size.height);
    ASSERT_TRUE(icon->breath());
    EXPECT_TRUE(icon->breath()->isBreathing());
    EXPECT_FALSE(icon->line());  // logged out
    EXPECT_FALSE(icon->bannerMarketView());
    const double w = screenWidth();
    // The button is 40 points square and centred across the screen; its middle lies at 7 + 20 =
    // 27.
    EXPECT_EQ((platform::Rect{w / 2 - 20, 7, 40, 40}), icon->button()->frame());
    // Building the icon already counts as showing the toast; it was not put on a window.
    EXPECT_EQ(1, shownTimes());
    factory.stopBreathingIfNeed();
    // The test's own pointer keeps the icon, so its state can be read after the factory has
    // stopped it.
    EXPECT_FALSE(icon->breath()->isBreathing());

    // Logged in, the line runs through the whole height behind the circles.
    UserDefaultsManager::setBoolValueForKey(true, "ZUVI_USER_HAS_LOGIN");
    clock_->advance(platform::Duration(1));  // the toast may show again a moment later
    auto lined = factory.getPersonalCenterMarketViewWithDelegate(page);
    ASSERT_TRUE(lined->line());
    // One point wide, so it starts half a point left of the middle.
    EXPECT_EQ((platform::Rect{w / 2 - 0.5, 0, 1, 70}), lined->line()->frame());
    // The first subview is drawn first, which puts the line behind the circles.
    EXPECT_EQ(lined->line(), lined->subviews().front());
    // Two builds: reported shown twice, only the second kept.
    EXPECT_EQ(2, shownTimes());
    EXPECT_EQ(lined, factory.getCurrentMarketView());
    EXPECT_NE(icon, lined);
}

TEST_F(MarketIconTest, InstalledPackageGivesThePackageFormWithoutUnpackingAgain) {
    // The folder is the archive's path without ".zip"; that is how a toast naming
    // market/spring.zip finds it.
    installFolder("market/spring");
    offer(std::string("needLogin"), "market/spring.zip");
    auto icon = factory.getPersonalCenterMarketViewWithDelegate(page);
    ASSERT_TRUE(icon);
    // Confirms that there is no archive, so the pictures checked below can come from the folder
    // alone.
    EXPECT_FALSE(platform::Files::exists(documents("market/spring.zip")));
    EXPECT_FALSE(icon->breath());
    EXPECT_EQ(HeadViewMarketIcon::kPushHeight, icon->frame().size.height);
    // Asserted and not just expected, because the next line goes through the pointer.
    ASSERT_TRUE(icon->bannerMarketView()->image());
    EXPECT_EQ(230, icon->bannerMarketView()->image()->pixelWidth());
    EXPECT_EQ(3u, icon->gifMarketView()->animationImages().size());
    EXPECT_TRUE(icon->gifMarketView()->isAnimating());
    // Three pictures in 0.24 seconds make 0.08 seconds for each.
    EXPECT_DOUBLE_EQ(0.24, icon->gifMarketView()->animationDuration());
    const double w = screenWidth();
    // The banner spans 33 to 123 and the animated picture 0 to 54, so they overlap. The button,
    // 230 wide from 0 to 135, covers both, and a tap on either one reaches it.
    EXPECT_EQ((platform::Rect{w / 2 - 115, 33, 230, 90}), icon->bannerMarketView()->frame());
    EXPECT_EQ((platform::Rect{w / 2 - 27, 0, 54, 54}), icon->gifMarketView()->frame());
    EXPECT_EQ((platform::Rect{w / 2 - 115, 0, 230, 135}), icon->button()->frame());
    factory.stopBreathingIfNeed();
    // The same stop call serves both forms: it ends the breathing of the plain one and the picture
    // animation of this one.
    EXPECT_FALSE(icon->gifMarketView()->isAnimating());
}

TEST_F(MarketIconTest, PackageFromTheArchiveAndAnEmptyPackage) {
    // No folder is prepared here, so the three pictures have to come out of the archive.
    writeZip(documents("market/spring.zip"), packageEntries());
    offer(std::string("allUser"), "market/spring.zip");
    auto icon = factory.getPersonalCenterMarketViewWithDelegate(page);
    EXPECT_EQ(3u, icon->gifMarketView()->animationImages().size());
    // A package with nothing in it still gives the package form, blank, and animates in.
    offer(std::string("allUser"), "market/missing.zip");
    auto blank = build();
    // The banner view exists but holds no picture: neither an archive nor a folder was written for
    // this name.
    ASSERT_TRUE(blank->bannerMarketView());
    EXPECT_FALSE(blank->bannerMarketView()->image());
    EXPECT_TRUE(blank->gifMarketView()->animationImages().empty());
    // The entry animation must run to its end without pictures too; after 1.3 seconds the banner
    // is fully opaque.
    blank->startAnimation();
    platform::EventInjector::advanceClock(1.3);
    EXPECT_EQ(1, blank->bannerMarketView()->alpha());
}

TEST_F(MarketIconTest, EntryAnimationOnTheClock) {
    installFolder("market/spring");
    offer(std::string("allUser"), "market/spring.zip");
    auto icon = factory.getPersonalCenterMarketViewWithDelegate(page);
    // The steps below read presentation values, what is on screen at that moment, and not the end
    // values the views already hold.
    window->addSubview(icon);
    factory.startFirstInAnimation();
    // The banner rests with its centre at 33 + 90 / 2 = 78 and starts from 70, fully transparent.
    EXPECT_EQ(70, icon->bannerMarketView()->presentationCenter().y);  // 8 points up
    EXPECT_EQ(0, icon->bannerMarketView()->presentationAlpha());
    EXPECT_EQ(0, icon->gifMarketView()->presentationAlpha());
    // By 1.05 seconds the banner has arrived. The animated picture is checked after another 0.25,
    // at 1.3 in all.
    platform::EventInjector::advanceClock(1.05);
    EXPECT_EQ(78, icon->bannerMarketView()->presentationCenter().y);
    EXPECT_EQ(1, icon->bannerMarketView()->presentationAlpha());
    platform::EventInjector::advanceClock(0.25);
    EXPECT_EQ(1, icon->gifMarketView()->presentationAlpha());

    offer(std::string("allUser"));
    // The second icon replaces the first in the same factory, hence build() with its step of the
    // clock.
    auto plain = build();
    plain->startAnimation();
    // The plain form makes the same move of 8 points: from 27 to 35, the middle of its 70 points.
    EXPECT_EQ(27, plain->breath()->presentationCenter().y);
    EXPECT_EQ(0, plain->breath()->presentationAlpha());
    platform::EventInjector::advanceClock(1.05);
    EXPECT_EQ(35, plain->breath()->presentationCenter().y);
    EXPECT_EQ(1, plain->breath()->presentationAlpha());
}

TEST_F(MarketIconTest, TapTellsTheDelegate) {
    offer(std::string("allUser"));
    auto icon = factory.getPersonalCenterMarketViewWithDelegate(page);
    // Moved down to 300, so the button's middle at 27 is met by a tap at 327.
    icon->setFrame({0, 300, icon->frame().size.width, icon->frame().size.height});
    window->addSubview(icon);
    platform::EventInjector::tap({screenWidth() / 2, 327});
    EXPECT_EQ(1, page->jumps);
    // The icon stays on the window without a delegate; the same tap must then do nothing and leave
    // the count at 1.
    icon->setDelegate(std::weak_ptr<HeadViewMarketDelegate>());
    platform::EventInjector::tap({screenWidth() / 2, 327});
    EXPECT_EQ(1, page->jumps);
    EXPECT_TRUE(icon->selfSkinChange(""));
}

}  // namespace
