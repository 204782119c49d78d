/*
 * Checks the geometry, selection and colouring of the tab bars. The geometry test needs no window,
 * while the others inject taps or apply styles and so run in a fixture that builds a key window on
 * top of SkinTest. Selection is observed in two ways: the selected button is disabled, and a
 * delegate records the reported indexes in order.
 */
#include <gtest/gtest.h>

#include "app/uikit/skin/tests/SkinTestSupport.h"
#include "app/uikit/controls/BaseTabBar.h"
#include "app/uikit/controls/HeadTabBar.h"
#include "app/uikit/controls/ZVUIButton.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

using platform::EventInjector;
using platform::Rect;

namespace {

// Keeps repeated indexes as well as their order, so a test can tell a second report of the same
// tab from no report.
class Clicks : public BaseTabBarDelegate {
public:
    std::vector<int> got;
    void onClickAtIndexBar(int index) override { got.push_back(index); }
};

std::vector<double> lefts(const BaseTabBar& bar) {
    std::vector<double> out;
    for (auto& b : bar.buttonArray()) out.push_back(b->frame().origin.x);
    return out;
}

TEST(TabBarGeometryTest, ButtonsShareTheWidthWithWholeGaps) {
    auto three = BaseTabBar::initWithFrame({0, 0, 320, 40}, 3);
    // 320 / 3 is cut to 106, so the buttons end at 318 and two points stay unused.
    EXPECT_EQ((std::vector<double>{0, 106, 212}), lefts(*three));
    EXPECT_DOUBLE_EQ(106, three->buttonArray()[2]->frame().size.width);
    // The last argument is the total gap, not the space between two buttons. Three gaps share 30,
    // giving 10 each, and the width is (300 - 30) / 4 = 67.5, cut to 67, so the buttons start 77
    // apart.
    auto four = BaseTabBar::initWithFrame({0, 0, 300, 40}, 4, 30);
    EXPECT_EQ((std::vector<double>{0, 77, 154, 231}), lefts(*four));
    EXPECT_DOUBLE_EQ(67, four->buttonArray()[0]->frame().size.width);
    auto one = BaseTabBar::initWithFrame({0, 0, 300, 40}, 1, 30);  // no gap to divide
    EXPECT_EQ((std::vector<double>{0}), lefts(*one));
    // The total gap is still taken off the width, although a single button has no neighbour.
    EXPECT_DOUBLE_EQ(270, one->buttonArray()[0]->frame().size.width);
    // A count of zero or below yields no bar, so callers must be ready for null.
    EXPECT_EQ(nullptr, BaseTabBar::initWithFrame({0, 0, 300, 40}, 0));
    EXPECT_EQ(nullptr, HeadTabBar::initWithFrame({0, 0, 300, 40}, -2));
    EXPECT_EQ(2, four->buttonArray()[2]->tag());
}

class TabBarTest : public SkinTest {
protected:
    void SetUp() override {
        SkinTest::SetUp();
        window = std::make_shared<platform::Window>(platform::Screen::mainScreen().bounds());
        window->makeKeyAndVisible();
    }
    void TearDown() override {
        // The window goes before the skin fixture is torn down, the reverse of the order in
        // SetUp().
        window.reset();
        SkinTest::TearDown();
    }
    std::shared_ptr<platform::Window> window;
};

TEST_F(TabBarTest, TappingTheSelectedTabDoesNothingAndCodeReportsAgain) {
    auto bar = BaseTabBar::initWithFrame({0, 100, 320, 40}, 3);
    bar->tabBarTitle({"a", "b", "c", "ignored"});
    EXPECT_EQ("c", bar->buttonArray()[2]->titleForState(platform::ControlState::Normal).value_or(""));
    auto clicks = std::make_shared<Clicks>();
    bar->setDelegate(clicks);
    window->addSubview(bar);
    bar->clickTabIndex(0);
    // x = 150 falls in the second button, which spans 106 to 212.
    EventInjector::tap({150, 120});
    EXPECT_FALSE(bar->buttonArray()[1]->isEnabled());
    EXPECT_TRUE(bar->buttonArray()[0]->isEnabled());
    EventInjector::tap({150, 120});  // the selected tab: disabled
    EXPECT_EQ((std::vector<int>{0, 1}), clicks->got);
    // Selecting through code skips the disabled check that stops a tap, so the tab already
    // selected is reported again.
    bar->clickTabIndex(1);
    bar->clickTabIndex(7);  // outside: all enabled, still told
    EXPECT_EQ((std::vector<int>{0, 1, 1, 7}), clicks->got);
    for (auto& b : bar->buttonArray()) EXPECT_TRUE(b->isEnabled());
}

TEST_F(TabBarTest, HeadTabBarRecoloursTitlesOnlyInItsModes) {
    auto bar = HeadTabBar::initWithFrame({0, 0, 320, 40}, 2);
    ZVDialerResourceManager::sharedManager().setCodeProperty("tabs_style",
                                                             Dict{{"selectedButtonColor", "0xFF0000"},
                                                                  {"unselectedButtonColor", "0x00FF00"},
                                                                  {"textColor", "0x0000FF"},
                                                                  {"fisrtTabButton_backgroundImage", "a@2x.png"}});
    EXPECT_TRUE(bar->selfSkinChange("tabs_style"));
    // The picture arrives through the key "fisrtTabButton_backgroundImage", so that spelling has
    // to stay as it is in the style.
    EXPECT_NE(nullptr, bar->buttonArray()[0]->backgroundImageForState(platform::ControlState::Normal));
    auto normal = [&](int i) {
        return *bar->buttonArray()[size_t(i)]->titleColorForState(platform::ControlState::Normal);
    };
    expectColor(normal(0), 0, 0, 1, 1);
    bar->clickTabIndex(0);
    expectColor(normal(0), 0, 0, 1, 1);  // neither mode
    // From here a click repaints the titles: red for the selected one and green for the other.
    // Before this switch they kept the style's blue textColor.
    bar->setChangeSkinHeadTabBar(true);
    bar->clickTabIndex(1);
    expectColor(normal(1), 1, 0, 0, 1);
    expectColor(normal(0), 0, 1, 0, 1);
    // Applying the style again must not reset the selection: tab 1 stays red and disabled instead
    // of returning to blue.
    bar->selfSkinChange("tabs_style");
    expectColor(normal(1), 1, 0, 0, 1);
    EXPECT_FALSE(bar->buttonArray()[1]->isEnabled());
}

}  // namespace
