/*
 * Puts a few views on a bare white window and checks which findings the screen review reports for
 * them. The review takes no view as an argument but looks at the whole screen, so each test first
 * fills the fixture's window and then calls it. For the same reason the window is hidden and
 * dropped after each test, or its views would count in the next one. Most checks count the
 * findings of one rule, so that an arrangement may be judged for that rule alone.
 */
#include "tools/gallery/ScreenReview.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/dispatch/Clock.h"
#include "platform/foundation/Device.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/Label.h"
#include "platform/ui/ReviewExemptions.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

using namespace platform;
using gallery::Finding;
using gallery::ScreenReview;

namespace {

class ScreenReviewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The fake clock goes in before the window is made and comes out after the window is gone,
        // so the window never sees the real time.
        clock = std::make_shared<FakeClock>();
        Clock::install(clock);
        // Reset before the screen's bounds are read below, so that a screen size left by an
        // earlier test does not shape this window.
        Device::resetToDefaults();
        window = std::make_shared<Window>(Screen::mainScreen().bounds());
        window->setBackgroundColor(Color::whiteColor());
        window->makeKeyAndVisible();
    }
    void TearDown() override {
        // Time moves on while the fake clock and the window are both still in place. Hiding the
        // window then takes it off the screen even if something else still holds a reference to
        // it.
        EventInjector::advanceClock(60);
        window->setHidden(true);
        window.reset();
        Clock::install(nullptr);
    }
    std::shared_ptr<Label> label(const Rect& frame, const std::string& text, Color colour) {
        auto l = std::make_shared<Label>(frame);
        l->setText(text);
        l->setTextColor(colour);
        return l;
    }
    static int count(const std::vector<Finding>& findings, const std::string& rule) {
        int n = 0;
        // The comparison adds 1 for a match and 0 otherwise.
        for (const auto& f : findings) n += f.rule == rule;
        return n;
    }
    std::shared_ptr<FakeClock> clock;
    std::shared_ptr<Window> window;
};

TEST_F(ScreenReviewTest, ContrastRatioFollowsTheUsualFormula) {
    // The two ends of the scale: black on white gives 1.05 / 0.05 = 21, and a colour on itself
    // gives 1.
    EXPECT_NEAR(21.0, ScreenReview::contrastRatio(Color::blackColor(), Color::whiteColor()), 0.01);
    EXPECT_NEAR(1.0, ScreenReview::contrastRatio(Color::fromRGB(0x2196F3), Color::fromRGB(0x2196F3)), 0.001);
    // White on the skin's blue header is about 3.1:1, just readable by the 3:1 rule.
    EXPECT_GT(ScreenReview::contrastRatio(Color::whiteColor(), Color::fromRGB(0x2196F3)), 3.0);
    // This pair comes to about 1.16:1, far below the limit.
    EXPECT_LT(ScreenReview::contrastRatio(Color::whiteColor(), Color::fromRGB(0xEEEEEE)), 3.0);
}

TEST_F(ScreenReviewTest, FaintTextFailsAndDarkTextPasses) {
    // White on the white window has a ratio of 1:1 and must be found, while the dark grey below
    // reaches about 10:1.
    window->addSubview(label({10, 100, 200, 30}, "Edit", Color::whiteColor()));
    window->addSubview(label({10, 200, 200, 30}, "Done", Color::fromRGB(0x424242)));
    auto header = std::make_shared<View>(Rect{0, 300, 320, 45});
    header->setBackgroundColor(Color::fromRGB(0x2196F3));
    // The same white passes here because it is measured against the header behind it, not against
    // the window.
    header->addSubview(label({10, 5, 200, 30}, "Title", Color::whiteColor()));
    window->addSubview(header);
    auto findings = ScreenReview::reviewScreen();
    ASSERT_EQ(1, count(findings, "contrast"));
    // Reads the first finding of any rule, so nothing else may be reported ahead of the contrast
    // finding.
    EXPECT_NE(std::string::npos, findings[0].view.find("\"Edit\""));
}

TEST_F(ScreenReviewTest, TextInATranslucentViewCountsItsAlpha) {
    auto faint = label({10, 100, 200, 30}, "Clear", Color::blackColor());
    // Black at 0.15 over white comes out as a light grey of about 1.4:1, although the text colour
    // itself is black.
    faint->setAlpha(0.15);
    window->addSubview(faint);
    EXPECT_EQ(1, count(ScreenReview::reviewScreen(), "contrast"));
}

TEST_F(ScreenReviewTest, ControlsOutsideTheirParentOrTheScreenFail) {
    auto row = std::make_shared<View>(Rect{0, 100, 320, 56});
    auto button = std::make_shared<Button>(Rect{300, 0, 50, 56});  // 30 points past the row
    row->addSubview(button);
    window->addSubview(row);
    window->addSubview(label({-40, 300, 200, 30}, "Dial", Color::blackColor()));  // text starts off screen
    // Two findings are expected, one for each view: the button ends at 350 in a row 320 wide, and
    // the label begins at -40.
    auto findings = ScreenReview::reviewScreen();
    EXPECT_EQ(2, count(findings, "bounds"));
}

TEST_F(ScreenReviewTest, PartlyCoveredTextFailsWhileTextCoveredWholeIsHidden) {
    window->addSubview(label({10, 100, 100, 30}, "Zhang San", Color::blackColor()));
    // The label runs from 10 to 110 across and the cover begins at 40, so the first 30 points of
    // the text stay visible. The sheet further down spans 280 to 380 and hides its label, 300 to
    // 330, completely, which counts as intended.
    auto cover = std::make_shared<View>(Rect{40, 100, 200, 30});
    cover->setBackgroundColor(Color::fromRGB(0x4CAF50));
    window->addSubview(cover);
    window->addSubview(label({10, 300, 100, 30}, "under a sheet", Color::blackColor()));
    auto sheet = std::make_shared<View>(Rect{0, 280, 320, 100});
    sheet->setBackgroundColor(Color::whiteColor());
    window->addSubview(sheet);
    auto findings = ScreenReview::reviewScreen();
    ASSERT_EQ(1, count(findings, "covered"));
    EXPECT_NE(std::string::npos, findings[0].view.find("Zhang San"));
}

TEST_F(ScreenReviewTest, WhatAClippingViewCutsOffCoversNothing) {
    window->addSubview(label({10, 120, 100, 30}, "below the head", Color::blackColor()));
    // A head 100 high whose line runs on past its edge: drawn only inside the head.
    for (bool clips : {true, false}) {
        auto head = std::make_shared<View>(Rect{0, 0, 320, 100});
        head->setClipsToBounds(clips);
        // The line reaches from 50 to 150 down, 50 points past the head, and crosses the label,
        // which lies between 120 and 150. Only without clipping is that lower part drawn.
        auto line = std::make_shared<View>(Rect{50, 50, 1, 100});
        line->setBackgroundColor(Color::fromRGB(0x4CAF50));
        head->addSubview(line);
        window->addSubview(head);
        EXPECT_EQ(clips ? 0 : 1, count(ScreenReview::reviewScreen(), "covered")) << clips;
        // Taken away so that the second round sees its own head alone.
        head->removeFromSuperview();
    }
}

TEST_F(ScreenReviewTest, ExemptViewsAreLeftOut) {
    auto white = label({10, 100, 200, 30}, "badge", Color::whiteColor());
    ReviewExemptions::exempt(white, kReviewContrast, "drawn over a picture");
    window->addSubview(white);
    EXPECT_TRUE(ScreenReview::reviewScreen().empty());
    ASSERT_NE(nullptr, ReviewExemptions::reason(*white, kReviewContrast));
    // An exemption holds for one rule only: the same label is still subject to the bounds rule.
    EXPECT_EQ(nullptr, ReviewExemptions::reason(*white, kReviewBounds));
}

}  // namespace
