// Where the built screens put their bars and rows, on each screen size, in the simulator.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "app/dialer/PhonePadModel.h"
#include "app/settings/ui/DefaultSettingViewController.h"
#include "app/settings/SettingsCreator.h"
#include "app/uikit/ZuviDialerAppDelegate.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "tools/gallery/Gallery.h"
#include "tools/screenreview/ScreenReview.h"
#include "platform/dispatch/Pump.h"
#include "tools/phonesim/Simulator.h"

using platform::Rect;
using platform::View;

namespace {

// Walks the tree depth first, a parent before its subviews. A hidden view ends its whole branch,
// so a visible child of a hidden parent is not found.
void collect(const std::shared_ptr<View>& view, const std::string& cls, std::vector<std::shared_ptr<View>>* out) {
    if (view->isHidden()) return;
    if (view->className() == cls) out->push_back(view);
    for (const auto& sub : view->subviews()) collect(sub, cls, out);
}

// The views of that class on the screen, laid out as they would be drawn.
std::vector<std::shared_ptr<View>> shown(const std::string& cls) {
    std::vector<std::shared_ptr<View>> out;
    for (const auto& w : platform::Application::sharedApplication().windows())
        if (w && !w->isHidden()) {
            // Layout is forced before the search, because the tests read frames that a recent
            // change may have left out of date.
            w->layoutIfNeeded();
            collect(w, cls, &out);
        }
    return out;
}

// A null target gives window coordinates. They equal screen coordinates for a window whose origin
// is at 0, 0.
Rect onScreen(const View& v) {
    Rect r = v.convertRectToView(v.bounds(), nullptr);
    return r;
}

// Starts the application anew for each test on each screen size. The size is the test parameter,
// and the expected frames are computed from it through W() and H().
class LayoutTest : public ::testing::TestWithParam<platform::ScreenProfile> {
protected:
    void SetUp() override {
        // The pad model is shared by the whole process and outlives a simulator. It is reset
        // before the start and again after the stop, so that digits typed in one test, such as the
        // 9 below, do not reach the next.
        PhonePadModel::resetSharedForTesting();
        phonesim::SimulatorOptions options;
        options.screen = GetParam();
        std::string why;
        // A fatal failure here ends SetUp and keeps the test body from running, while TearDown
        // still runs.
        ASSERT_TRUE(sim_.start(options, &why)) << why;
        // The simulator takes input from the first window on; these pages are checked loaded.
        ASSERT_TRUE(platform::pumpUntil([&] { return sim_.startupLoadFinished(); }, platform::Duration(60)));
        sim_.settle();
    }
    void TearDown() override {
        sim_.stop();
        PhonePadModel::resetSharedForTesting();
    }
    double W() const { return GetParam().width; }
    double H() const { return GetParam().height; }
    phonesim::Simulator sim_;
};

TEST_P(LayoutTest, TabBarLiesOnTheBottomEdgeBelowTheKeypad) {
    auto bars = shown("RootTabBar");
    ASSERT_EQ(1u, bars.size());
    // On the 320 by 568 screen this is 0, 518, 320, 50.
    EXPECT_EQ((Rect{0, H() - 50, W(), 50}), onScreen(*bars[0]));
    auto keypads = shown("KeypadView");
    ASSERT_FALSE(keypads.empty());
    // Half a point of slack allows for rounding: at a height of 568 a keypad may reach down to
    // 518.5.
    for (const auto& k : keypads) EXPECT_LE(onScreen(*k).maxY(), H() - 50 + 0.5);
    // Each button's picture sits above its title, both inside the button.
    for (const auto& button : bars[0]->subviews()) {
        if (button->className() != "ZVUIButton") continue;
        std::shared_ptr<View> image, title;
        for (const auto& part : button->subviews()) {
            if (part->className() == "ImageView" && !part->isHidden()) image = part;
            // A label counts as the title only when its description is a text that is not empty.
            // The first such label is kept, while for the picture the last visible image view is
            // taken.
            if (part->className() == "Label" && !part->isHidden() && part->describeContent().rfind("text=", 0) == 0 &&
                part->describeContent() != "text=\"\"")
                title = title ? title : part;
        }
        ASSERT_TRUE(image && title) << button->describeContent();
        EXPECT_LE(image->frame().maxY(), title->frame().minY() + 0.5) << button->describeContent();
        EXPECT_TRUE(button->bounds().contains(title->frame())) << button->describeContent();
    }
    // The call-and-delete bar takes the tab bar's place once something is typed.
    ASSERT_TRUE(sim_.tapDialKey('9'));
    auto callBars = shown("CallAndDeleteBar");
    ASSERT_EQ(1u, callBars.size());
    EXPECT_EQ((Rect{0, H() - 50, W(), 50}), onScreen(*callBars[0]));
}

TEST_P(LayoutTest, CallLogRowsTakeTheWholeWidthAnd56Points) {
    auto rows = shown("CallLogCell");
    ASSERT_FALSE(rows.empty());
    for (const auto& row : rows) {
        EXPECT_EQ(W(), row->frame().width());
        EXPECT_EQ(56, row->frame().height());
        auto cell = std::static_pointer_cast<platform::TableViewCell>(row);
        // The content view starts at the row's origin and has its size, so the same rectangle
        // serves below for the parts, whose frames are in the content view's coordinates.
        EXPECT_EQ((Rect{0, 0, W(), 56}), cell->contentView()->frame());
        // Every part of the row is inside it.
        for (const auto& part : cell->contentView()->subviews())
            if (!part->isHidden()) EXPECT_TRUE(Rect(0, 0, W(), 56).contains(part->frame())) << part->className();
    }
}

TEST_P(LayoutTest, RowsInEditModeShowTheirDeleteControl) {
    std::string why;
    ASSERT_TRUE(gallery::Gallery::tapView("title=\"编辑\"", &why)) << why;
    sim_.advance(0.5);
    auto rows = shown("CallLogCell");
    ASSERT_FALSE(rows.empty());
    for (const auto& row : rows) {
        std::vector<std::shared_ptr<View>> controls;
        // The search stays inside one row, so each row must have exactly one control of its own. A
        // count over the whole screen could hide a row with two beside a row with none.
        collect(row, "DeleteControl", &controls);
        ASSERT_EQ(1u, controls.size());
        EXPECT_EQ((Rect{0, 0, platform::TableViewCell::kEditControlWidth, 56}), controls[0]->frame());
        // The content makes room: 60 points narrower, moved right of the control.
        auto cell = std::static_pointer_cast<platform::TableViewCell>(row);
        // On a screen 320 wide the content is 260 wide and, with a control of 60, still ends at
        // the row's right edge.
        EXPECT_EQ((Rect{platform::TableViewCell::kEditControlWidth, 0, W() - 60, 56}), cell->contentView()->frame());
    }
}

TEST_P(LayoutTest, SettingsRowsKeepTheirSwitchesInside) {
    auto nav = AppContext::get().navigationController();
    ASSERT_TRUE(nav);
    nav->pushViewController(
        DefaultSettingViewController::controllerWithPageModel(SettingsCreator::creator()->mainPage()), false);
    sim_.advance(1);
    auto switches = shown("Switch");
    ASSERT_FALSE(switches.empty());
    for (const auto& s : switches) {
        // Each switch has to lie wholly in the right half of the screen: between 160 and 320 on
        // the narrowest one.
        Rect r = onScreen(*s);
        EXPECT_LE(r.maxX(), W()) << r.minX();
        EXPECT_GE(r.minX(), W() / 2);
    }
    // The general review runs over the same page. ADD_FAILURE does not stop the loop, so one run
    // reports every finding.
    for (const auto& finding : gallery::ScreenReview::reviewScreen()) ADD_FAILURE() << finding.text();
}

INSTANTIATE_TEST_SUITE_P(Screens, LayoutTest,
                         ::testing::Values(platform::ScreenProfile{320, 568, 2}, platform::ScreenProfile{375, 667, 2},
                                           platform::ScreenProfile{414, 736, 3}),
                         [](const ::testing::TestParamInfo<platform::ScreenProfile>& info) {
                             // Gives names such as 320x568. The test framework accepts only
                             // letters, digits and underscores here and needs each name to be
                             // unique, so two profiles of equal size that differ in scale alone
                             // would clash.
                             return std::to_string(int(info.param.width)) + "x" +
                                    std::to_string(int(info.param.height));
                         });

}  // namespace
