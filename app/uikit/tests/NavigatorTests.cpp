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

    // Without a root navigation controller nothing opens.
    appContext_.navigation = nullptr;
    EXPECT_FALSE(Navigator::open(route::Settings{}));
    EXPECT_FALSE(Navigator::isOnTop<route::Settings>());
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
