// The entry icon as the tab pages show it: the plain glyph, the red dot of the guide point,
// the market frames of an installed package, and taps (the first turns the hints off on
// every icon), driven through injected touches.
#include "app/account/ui/centre/base/EntranceIcon.h"

#include "MarketFixture.h"
#include "app/account/ui/centre/base/FrameAnimationView.h"
#include "app/foundation/UserDefaultsManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace {

// Counts the taps that reach the delegate, so a test can tell an opened page from a mere change of
// look.
class RecordingEntrance : public EntranceIconDelegate {
public:
    void onEntranceClick() override { ++clicks; }
    int clicks = 0;
};

// Gives each test a key window, so that injected touches have a view tree to land in, on top of
// the market set-up of the base class.
class EntranceIconTest : public MarketTest {
protected:
    void SetUp() override {
        MarketTest::SetUp();
        window_ = std::make_shared<platform::Window>(platform::Screen::mainScreen().bounds());
        window_->makeKeyAndVisible();
    }
    void TearDown() override {
        // The window goes first, releasing the icons placed in it before the base class takes its
        // own set-up down.
        window_.reset();
        MarketTest::TearDown();
    }
    // An icon in the window's header, as a tab page places it.
    std::shared_ptr<EntranceIcon> place(double x) {
        auto icon = EntranceIcon::initWithFrame({x, 20, 50, 45});
        icon->setDelegate(delegate_);
        window_->addSubview(icon);
        return icon;
    }
    static platform::Point centre(const EntranceIcon& icon) { return icon.frame().center(); }
    enum class Look { Plain, Dot, Market };
    // Reduces the visible layers to one value and checks on the way that exactly one of glyph and
    // market picture is visible, and that the dot never accompanies the market picture.
    static Look look(const EntranceIcon& icon) {
        const bool market = !icon.marketImageView()->isHidden();
        const bool dot = !icon.iconView()->isHidden();
        EXPECT_NE(market, !icon.imageView()->isHidden());
        EXPECT_FALSE(market && dot);
        return market ? Look::Market : dot ? Look::Dot : Look::Plain;
    }
    size_t shownReports(const std::string& type) const {
        size_t n = 0;
        for (const auto& t : host_->types()) n += t.find(type) != std::string::npos;
        return n;
    }

    std::shared_ptr<platform::Window> window_;
    // The icons hold their delegate weakly, so the fixture has to own it. All placed icons share
    // it, and its count is therefore the sum over them.
    std::shared_ptr<RecordingEntrance> delegate_ = std::make_shared<RecordingEntrance>();
};

TEST_F(EntranceIconTest, LayoutOfTheGlyphAndTheDot) {
    auto icon = place(270);
    // From the 50 by 45 frame: x = (50 - 25) / 2 - 0.5 = 12 and y = (45 - 25) / 2 = 10; the dot's
    // x below is 50 - 16 = 34.
    EXPECT_EQ((platform::Rect{12, 10, 25, 25}), icon->imageView()->frame());
    EXPECT_EQ("j", icon->imageView()->text());
    EXPECT_EQ(icon->imageView()->frame(), icon->marketImageView()->frame());
    EXPECT_EQ((platform::Rect{34, 8, 8, 8}), icon->iconView()->frame());
    EXPECT_EQ((platform::Rect{0, 0, 50, 45}), icon->button()->frame());
    EXPECT_EQ(Look::Plain, look(*icon));
}

TEST_F(EntranceIconTest, HintsFollowTheGuidePointTheMarketAndTheFlag) {
    // One icon serves all the rows, so each row also shows that refresh removes what the row
    // before it left. The market row comes last because the playback checks below need its
    // animation running.
    auto icon = place(270);
    const struct {
        const char* name;
        std::optional<std::string> guideType;
        bool market;
        Look expected;
    } rows[] = {{"no guide points", std::nullopt, false, Look::Plain},
                {"point hidden", std::string("hide"), false, Look::Plain},
                {"point with a dot", std::string("dot"), false, Look::Dot},
                {"point new", std::string("new"), false, Look::Dot},
                {"market package", std::string("dot"), true, Look::Market}};
    writeZip(documents("market/spring.zip"), packageEntries());
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        // The market row offers a dot as well, which proves that the package takes precedence over
        // the guide point.
        offer(r.market ? std::optional<std::string>("allUser") : std::nullopt, r.market ? "market/spring.zip" : "",
              r.guideType);
        icon->refresh();
        EXPECT_EQ(r.expected, look(*icon));
    }
    // The market frames play endlessly, 0.06 s each.
    EXPECT_TRUE(icon->marketImageView()->isAnimating());
    EXPECT_EQ(2u, icon->marketImageView()->animationImages().size());
    // Two frames at 0.06 s each.
    EXPECT_DOUBLE_EQ(0.12, icon->marketImageView()->animationDuration());
    EXPECT_EQ(0, icon->marketImageView()->currentFrame());
    // Just past the first step at 0.06 s; the next advance brings the clock to 0.121 s, past the
    // second step at 0.12 s, where the index wraps from 1 to 0.
    platform::EventInjector::advanceClock(0.061);
    EXPECT_EQ(1, icon->marketImageView()->currentFrame());
    platform::EventInjector::advanceClock(0.06);
    EXPECT_EQ(0, icon->marketImageView()->currentFrame());
    // Refreshing unpacked the archive into the folder named by its path without ".zip"; "pkg" is
    // the root inside it.
    EXPECT_TRUE(platform::Files::isDirectory(documents("market/spring/pkg")));

    // A market toast without a package leaves the dot's place to the guide point.
    offer(std::string("allUser"), "", std::string("dot"));
    icon->refresh();
    EXPECT_EQ(Look::Dot, look(*icon));
    EXPECT_FALSE(icon->marketImageView()->isAnimating());

    // With the flag off every hint stays away.
    UserDefaultsManager::setBoolValueForKey(false, "SHOULD_MENU_POINT_SHOW");
    // The dot is still on offer from the step above, so the flag alone accounts for the plain
    // look.
    icon->refresh();
    EXPECT_EQ(Look::Plain, look(*icon));
}

TEST_F(EntranceIconTest, ShownDotIsReported) {
    auto icon = place(270);
    offer(std::nullopt, "", std::string("dot"));
    // Taken after the offer and before the refresh, so that the added records come from showing
    // the dot.
    const auto before = host_->records.size();
    icon->refresh();
    EXPECT_EQ(Look::Dot, look(*icon));
    EXPECT_GT(host_->records.size(), before);
}

TEST_F(EntranceIconTest, FirstTapTurnsEveryIconPlainAndOpens) {
    offer(std::nullopt, "", std::string("dot"));
    // The frames span x = 270 to 320 and 100 to 150, so a tap on one centre cannot hit the other
    // icon.
    auto dialer = place(270);
    auto contacts = place(100);
    dialer->refresh();
    contacts->refresh();
    ASSERT_EQ(Look::Dot, look(*dialer));
    ASSERT_EQ(Look::Dot, look(*contacts));
    int posts = 0;
    // Counts the posts independently of the icons. The handler refers to a local variable, so it
    // has to be removed before the test returns.
    auto token = platform::NotificationCenter::defaultCenter().addObserver(
        nullptr, N_PERSONAL_CENTER, nullptr, [&](const platform::Notification&) { ++posts; });

    const auto before = host_->records.size();
    platform::EventInjector::tap(centre(*dialer));
    EXPECT_EQ(1, delegate_->clicks);
    EXPECT_EQ(1, posts);
    EXPECT_FALSE(UserDefaultsManager::boolValueForKeyDefaultValue("SHOULD_MENU_POINT_SHOW", true));
    EXPECT_EQ(Look::Plain, look(*dialer));
    // This icon was not touched; it turned plain through the notification alone.
    EXPECT_EQ(Look::Plain, look(*contacts));
    EXPECT_GT(host_->records.size(), before);  // the guide point's click

    // Later taps open without posting again.
    platform::EventInjector::tap(centre(*contacts));
    // The second click comes from the other icon through the shared delegate, while the flag,
    // already off, holds back another post.
    EXPECT_EQ(2, delegate_->clicks);
    EXPECT_EQ(1, posts);

    // The feedback check turns the hints on again and tells every icon.
    UserDefaultsManager::setBoolValueForKey(true, "SHOULD_MENU_POINT_SHOW");
    // Writing the flag changes no icon by itself; the post makes them refresh and find the guide
    // point still on offer.
    platform::NotificationCenter::defaultCenter().post(N_PERSONAL_CENTER);
    EXPECT_EQ(Look::Dot, look(*dialer));
    EXPECT_EQ(Look::Dot, look(*contacts));
    platform::NotificationCenter::defaultCenter().removeObserverToken(token);
}

TEST_F(EntranceIconTest, PressThatLeavesOpensNothingAndRestoresTheColour) {
    auto icon = place(270);
    const auto normal = icon->imageView()->textColor();
    const int touch = platform::EventInjector::touchDown(centre(*icon));
    EXPECT_NE(normal, icon->imageView()->textColor());  // the pressed look
    // Moves the finger from (295, 42.5) to (95, 300), well outside the icon, so the release takes
    // the outside path: colour restored, no click, flag unchanged.
    platform::EventInjector::touchMove(touch, {centre(*icon).x - 200, 300});
    platform::EventInjector::touchUp(touch);
    EXPECT_EQ(normal, icon->imageView()->textColor());
    EXPECT_EQ(0, delegate_->clicks);
    EXPECT_TRUE(UserDefaultsManager::boolValueForKeyDefaultValue("SHOULD_MENU_POINT_SHOW", true));

    // Without a delegate a tap still turns the hints off.
    icon->setDelegate(std::weak_ptr<EntranceIconDelegate>());
    platform::EventInjector::tap(centre(*icon));
    EXPECT_FALSE(UserDefaultsManager::boolValueForKeyDefaultValue("SHOULD_MENU_POINT_SHOW", true));
}

}  // namespace
