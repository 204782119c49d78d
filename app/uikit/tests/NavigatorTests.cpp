#include <gtest/gtest.h>

#include "app/uikit/Navigator.h"
#include "app/uikit/testing/ScopedRoute.h"
#include "app/uikit/tests/FunctionUtilityWiringFixture.h"

namespace {

class NavigatorTest : public FunctionUtilityWiringFixture {};

class SettingsPage : public platform::ViewController {
public:
    explicit SettingsPage(int type) : type(type) {}
    int type;
};

bool isSettingsPage(const platform::ViewController& page) { return dynamic_cast<const SettingsPage*>(&page); }

// A route carries its parameters to its maker; the page opens on the root navigation
// controller, and the navigator tells which route the top page shows.
TEST_F(NavigatorTest, OpensARoutesPageWithItsParametersAndKnowsItOnTop) {
    ScopedRoute<route::Settings> settings(
        [](const route::Settings& r) { return std::make_shared<SettingsPage>(r.pageType); }, isSettingsPage);
    EXPECT_FALSE(Navigator::isOnTop<route::Settings>());
    ASSERT_TRUE(Navigator::open(route::Settings{4}));
    platform::EventInjector::advanceClock(1);
    auto top = std::dynamic_pointer_cast<SettingsPage>(nav_->topViewController());
    ASSERT_TRUE(top);
    EXPECT_EQ(4, top->type);
    EXPECT_TRUE(Navigator::isOnTop<route::Settings>());
    EXPECT_FALSE(Navigator::isOnTop<route::Feedback>());

    // Launching a route whose page is on top already pushes nothing; open always pushes.
    EXPECT_TRUE(Navigator::launch(route::Settings{}));
    EXPECT_EQ(2u, (platform::EventInjector::advanceClock(1), nav_->viewControllers().size()));
    EXPECT_TRUE(Navigator::open(route::Settings{}));
    EXPECT_EQ(3u, (platform::EventInjector::advanceClock(1), nav_->viewControllers().size()));

    // Without a root navigation controller nothing opens; openPage still hands back the page
    // it made, which its caller keeps.
    appContext_.navigation = nullptr;
    EXPECT_FALSE(Navigator::open(route::Settings{}));
    EXPECT_FALSE(Navigator::isOnTop<route::Settings>());
    auto kept = std::dynamic_pointer_cast<SettingsPage>(Navigator::openPage(route::Settings{5}));
    ASSERT_TRUE(kept);
    EXPECT_EQ(5, kept->type);
    EXPECT_EQ(3u, (platform::EventInjector::advanceClock(1), nav_->viewControllers().size()));
}

class TabsPage : public platform::ViewController {
public:
    int tab = 0;
};

// An open page takes its route anew (at the bottom of the stack or on top, only when it shows
// that route's kind), and the route on top is read back with the page's current parameters.
TEST_F(NavigatorTest, AnOpenPageTakesItsRouteAnewAndTellsItsCurrentParameters) {
    auto tabs = std::make_shared<TabsPage>();
    auto isTabs = [tabs](const platform::ViewController& page) { return &page == tabs.get(); };
    ScopedRoute<route::Root> root(
        nullptr, isTabs,
        [](platform::ViewController& page, const route::Root& r) { static_cast<TabsPage&>(page).tab = r.tab; },
        [](platform::ViewController& page) -> PageRoute { return route::Root{static_cast<TabsPage&>(page).tab}; });
    ScopedRoute<route::Settings> settings(
        [](const route::Settings& r) { return std::make_shared<SettingsPage>(r.pageType); }, isSettingsPage);

    // The fixture's root page is not the tabs page: nothing takes the route.
    EXPECT_FALSE(Navigator::updateFirst(route::Root{2}));
    EXPECT_FALSE(Navigator::top().has_value());
    nav_->setViewControllers({tabs}, false);
    EXPECT_TRUE(Navigator::updateFirst(route::Root{2}));
    EXPECT_EQ(2, tabs->tab);
    auto top = Navigator::top();
    ASSERT_TRUE(top && std::holds_alternative<route::Root>(*top));
    EXPECT_EQ(2, std::get<route::Root>(*top).tab);

    // With a page over it, the tabs page still takes the route at the bottom, not on top; a
    // kind without a reader reads back as its plain route.
    auto page = Navigator::openPage(route::Settings{3});
    platform::EventInjector::advanceClock(1);
    ASSERT_EQ(page, nav_->topViewController());
    EXPECT_FALSE(Navigator::updateTop(route::Root{1}));
    EXPECT_TRUE(Navigator::updateFirst(route::Root{1}));
    EXPECT_EQ(1, tabs->tab);
    EXPECT_TRUE(Navigator::updateTop(route::Settings{}));
    top = Navigator::top();
    ASSERT_TRUE(top && std::holds_alternative<route::Settings>(*top));
    EXPECT_EQ(0, std::get<route::Settings>(*top).pageType);
    EXPECT_FALSE(Navigator::update(*page, route::Root{0}));
}

// A route that opens its own way opens through its opener, makes no page by itself and is
// not missing.
TEST_F(NavigatorTest, ARouteThatOpensItsOwnWayGoesThroughItsOpener) {
    std::vector<int32_t> opened;
    auto before = Navigator::replace(Navigator::kindOf<route::ContactPage>(), {});
    Navigator::addOpener<route::ContactPage>([&opened](const route::ContactPage& r) {
        opened.push_back(r.personID);
        return true;
    });
    EXPECT_TRUE(Navigator::open(route::ContactPage{7, std::nullopt}));
    EXPECT_EQ(std::vector<int32_t>{7}, opened);
    EXPECT_FALSE(Navigator::make(route::ContactPage{}));
    // It has no page to hand back, so openPage neither makes one nor opens it.
    EXPECT_FALSE(Navigator::openPage(route::ContactPage{8, std::nullopt}));
    EXPECT_EQ(std::vector<int32_t>{7}, opened);
    const auto missing = Navigator::missing();
    EXPECT_EQ(missing.end(), std::find(missing.begin(), missing.end(), "ContactPage"));
    Navigator::replace(Navigator::kindOf<route::ContactPage>(), std::move(before));
}

// A route without a maker makes no page, opens nothing and is named missing.
TEST_F(NavigatorTest, ARouteWithoutAMakerOpensNothingAndIsNamed) {
    ScopedRouteRemoved<route::GestureSettings> removed;
    EXPECT_FALSE(Navigator::make(route::GestureSettings{}));
    EXPECT_FALSE(Navigator::open(route::GestureSettings{}));
    EXPECT_FALSE(Navigator::launch(route::GestureSettings{}));
    const auto missing = Navigator::missing();
    EXPECT_NE(missing.end(), std::find(missing.begin(), missing.end(), "GestureSettings"));
    EXPECT_EQ(1u, nav_->viewControllers().size());
}

// Names are a second key of the routes: outside data opens only its own names; the
// simulator and the settings reach every named route.
TEST_F(NavigatorTest, NamesLeadToRoutesAndOutsideDataOnlyToItsOwn) {
    const struct {
        const char* name;
        bool outside;
        bool any;
    } cases[] = {
        {"PersonalCenterController", true, true},
        {"SkinSettingViewController", true, true},
        {"UMFeedbackController", false, true},
        {"DefaultSettingViewController:9", false, true},
        {"DefaultSettingViewController:10", false, false},
        {"NSFileManager", false, false},
        {"", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.outside, Navigator::named(c.name, true).has_value()) << c.name;
        EXPECT_EQ(c.any, Navigator::named(c.name, false).has_value()) << c.name;
    }
    auto settings = Navigator::named("DefaultSettingViewController:7", false);
    ASSERT_TRUE(settings && std::holds_alternative<route::Settings>(*settings));
    EXPECT_EQ(7, std::get<route::Settings>(*settings).pageType);
    for (const auto& name : Navigator::names(true)) EXPECT_TRUE(Navigator::named(name, true)) << name;
}

}  // namespace
