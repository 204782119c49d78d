#include "tools/screenreview/ScreenReview.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/dispatch/Clock.h"
#include "platform/foundation/Device.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ReviewExemptions.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

using namespace platform;
using screenreview::Finding;
using screenreview::ScreenReview;

namespace {

class ScreenReviewTest : public ::testing::Test {
protected:
    void SetUp() override {
        clock = std::make_shared<FakeClock>();
        Clock::install(clock);
        Device::resetToDefaults();
        window = std::make_shared<Window>(Screen::mainScreen().bounds());
        window->setBackgroundColor(Color::whiteColor());
        window->makeKeyAndVisible();
    }
    void TearDown() override {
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
    // The findings of one rule on a window holding only `view`.
    std::vector<Finding> findingsFor(const std::shared_ptr<View>& view, const std::string& rule) {
        window->addSubview(view);
        std::vector<Finding> out;
        for (auto& f : ScreenReview::reviewScreen())
            if (f.rule == rule) out.push_back(f);
        view->removeFromSuperview();
        return out;
    }
    static std::shared_ptr<Image> picture(double w, double h) {
        return Image::blank(static_cast<int>(w), static_cast<int>(h));
    }
    static int count(const std::vector<Finding>& findings, const std::string& rule) {
        int n = 0;
        for (const auto& f : findings) n += f.rule == rule;
        return n;
    }
    std::shared_ptr<FakeClock> clock;
    std::shared_ptr<Window> window;
};

TEST_F(ScreenReviewTest, ContrastRatioFollowsTheUsualFormula) {
    EXPECT_NEAR(21.0, ScreenReview::contrastRatio(Color::blackColor(), Color::whiteColor()), 0.01);
    EXPECT_NEAR(1.0, ScreenReview::contrastRatio(Color::fromRGB(0x2196F3), Color::fromRGB(0x2196F3)), 0.001);
    // White on the skin's blue header is about 3.1:1, just readable by the 3:1 rule.
    EXPECT_GT(ScreenReview::contrastRatio(Color::whiteColor(), Color::fromRGB(0x2196F3)), 3.0);
    EXPECT_LT(ScreenReview::contrastRatio(Color::whiteColor(), Color::fromRGB(0xEEEEEE)), 3.0);
}

TEST_F(ScreenReviewTest, FaintTextFailsAndDarkTextPasses) {
    window->addSubview(label({10, 100, 200, 30}, "Edit", Color::whiteColor()));
    window->addSubview(label({10, 200, 200, 30}, "Done", Color::fromRGB(0x424242)));
    auto header = std::make_shared<View>(Rect{0, 300, 320, 45});
    header->setBackgroundColor(Color::fromRGB(0x2196F3));
    header->addSubview(label({10, 5, 200, 30}, "Title", Color::whiteColor()));
    window->addSubview(header);
    auto findings = ScreenReview::reviewScreen();
    ASSERT_EQ(1, count(findings, "contrast"));
    EXPECT_NE(std::string::npos, findings[0].view.find("\"Edit\""));
}

TEST_F(ScreenReviewTest, TextInATranslucentViewCountsItsAlpha) {
    auto faint = label({10, 100, 200, 30}, "Clear", Color::blackColor());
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
    auto findings = ScreenReview::reviewScreen();
    EXPECT_EQ(2, count(findings, "bounds"));
}

TEST_F(ScreenReviewTest, APageSlidAsideWholeIsNotCutWhileTextPastTheScreenInAPageInPlaceIs) {
    const Rect screen = Screen::mainScreen().bounds();
    // A page in a container that clips at the screen's edges, its title 40 points past the
    // right edge: moved there with its page (pushed aside by a drawer), or laid out there in
    // a page that stays in place.
    const double step = screen.width() - 60;
    auto review = [&](const Rect& pageFrame, double barX, bool clips) {
        auto holder = std::make_shared<View>(screen);
        holder->setClipsToBounds(clips);
        auto page = std::make_shared<View>(pageFrame);
        page->setBackgroundColor(Color::whiteColor());
        auto bar = std::make_shared<View>(Rect{barX, 10, 200, 30});
        bar->addSubview(label({40, 0, 100, 30}, "联系人", Color::blackColor()));
        auto badge = std::make_shared<View>(Rect{40, 5, 100, 20});
        badge->setCornerRadius(10);
        bar->addSubview(badge);
        page->addSubview(bar);
        holder->addSubview(page);
        auto findings = findingsFor(holder, "bounds");
        for (auto& f : findingsFor(holder, "shape")) findings.push_back(f);
        return findings.size();
    };
    for (bool clips : {false, true}) {
        SCOPED_TRACE(clips);
        EXPECT_EQ(0u, review({step, 20, screen.width(), screen.height() - 20}, 0, clips));
        EXPECT_EQ(clips ? 2u : 1u, review({0, 20, screen.width(), screen.height() - 20}, step, clips));
        // A page wider than the screen, or one slid down past the bottom, is not a page slid
        // aside.
        EXPECT_EQ(clips ? 2u : 1u, review({step, 20, screen.width() + 40, 100}, 0, clips));
        EXPECT_EQ(clips ? 2u : 1u, review({step, screen.height() - 20, screen.width(), 100}, 0, clips));
    }
}

TEST_F(ScreenReviewTest, PartlyCoveredTextFailsWhileTextCoveredWholeIsHidden) {
    window->addSubview(label({10, 100, 100, 30}, "Zhang San", Color::blackColor()));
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
        auto line = std::make_shared<View>(Rect{50, 50, 1, 100});
        line->setBackgroundColor(Color::fromRGB(0x4CAF50));
        head->addSubview(line);
        window->addSubview(head);
        EXPECT_EQ(clips ? 0 : 1, count(ScreenReview::reviewScreen(), "covered")) << clips;
        head->removeFromSuperview();
    }
}

TEST_F(ScreenReviewTest, ExemptViewsAreLeftOut) {
    auto white = label({10, 100, 200, 30}, "角标", Color::whiteColor());
    ReviewExemptions::exempt(white, kReviewContrast, "drawn over a picture");
    window->addSubview(white);
    EXPECT_TRUE(ScreenReview::reviewScreen().empty());
    ASSERT_NE(nullptr, ReviewExemptions::reason(*white, kReviewContrast));
    EXPECT_EQ(nullptr, ReviewExemptions::reason(*white, kReviewBounds));
}

TEST_F(ScreenReviewTest, TextCutShortIsFoundAndTextThatFitsIsNot) {
    const std::string longText = "这是一段很长很长很长很长很长很长的提示文字";
    const std::string longNumber = "01088886666123456789";
    auto wrapped = [&](const std::string& text, double height, int lines) {
        auto l = label({10, 100, 120, height}, text, Color::blackColor());
        l->setNumberOfLines(lines);
        return l;
    };
    auto inMode = [](std::shared_ptr<Label> l, LineBreakMode mode) {
        l->setLineBreakMode(mode);
        return l;
    };
    // The rule each label breaks: "cut" (shortened with an ellipsis), "lost" (characters
    // gone without one), or none.
    struct Case {
        const char* what;
        std::shared_ptr<Label> view;
        const char* rule;
    } cases[] = {
        {"one line with an ellipsis", label({10, 100, 120, 30}, longText, Color::blackColor()), "cut"},
        {"more lines than the label shows, the last with an ellipsis", wrapped(longText, 200, 2), "cut"},
        {"a number behind an ellipsis", label({10, 100, 120, 30}, longNumber, Color::blackColor()), "lost"},
        {"one line clipped at the edge",
         inMode(label({10, 100, 120, 30}, longText, Color::blackColor()), LineBreakMode::Clip), "lost"},
        {"one line high, the rest wrapped below the frame", wrapped(longNumber, 21, 0), "lost"},
        {"two lines of two, in a frame one line high", wrapped("这是一段较长的提示文字", 21, 2), "lost"},
        {"one line that fits", label({10, 100, 300, 30}, "通话记录", Color::blackColor()), nullptr},
        {"lines that fit", wrapped(longText, 300, 0), nullptr},
        {"a number wrapped onto lines that are drawn", wrapped(longNumber, 60, 0), nullptr},
    };
    for (auto& c : cases) {
        std::vector<std::string> rules;
        window->addSubview(c.view);
        for (const auto& f : ScreenReview::reviewScreen())
            if (f.rule == "cut" || f.rule == "lost") rules.push_back(f.rule);
        c.view->removeFromSuperview();
        EXPECT_EQ(c.rule ? std::vector<std::string>{c.rule} : std::vector<std::string>{}, rules) << c.what;
    }
}

TEST_F(ScreenReviewTest, APictureDrawnAtMoreThanTwiceItsSizeIsStretched) {
    auto stretched = std::make_shared<ImageView>(Rect{10, 100, 320, 176});
    stretched->setImage(picture(24, 24));
    EXPECT_EQ(1u, findingsFor(stretched, "stretched").size());
    EXPECT_TRUE(ScreenReview::failsCheck("stretched"));  // it fails the gallery's check
    // Drawn at its size in a large frame, twice its size, or stretchable by its caps.
    auto centred = std::make_shared<ImageView>(Rect{10, 100, 320, 176});
    centred->setContentMode(ContentMode::Center);
    centred->setImage(picture(24, 24));
    auto doubled = std::make_shared<ImageView>(Rect{10, 100, 48, 48});
    doubled->setImage(picture(24, 24));
    auto capped = std::make_shared<ImageView>(Rect{10, 100, 300, 40});
    capped->setImage(picture(20, 20)->resizableImageWithCapInsets({5, 5, 5, 5}));
    for (const auto& v : {centred, doubled, capped}) EXPECT_TRUE(findingsFor(v, "stretched").empty());
}

TEST_F(ScreenReviewTest, TilesAndStripsStretchOnlyAlongTheirOnePixel) {
    struct Case {
        int w, h;  // the picture's pixels
        Rect frame;
        bool stretched;
    } cases[] = {
        {1, 1, {0, 100, 320, 44}, false},   // a colour tile filling a bar
        {1, 44, {0, 100, 320, 44}, false},  // a vertical gradient strip drawn across
        {20, 1, {0, 100, 40, 300}, false},  // a horizontal strip drawn down a column
        {1, 10, {0, 100, 320, 44}, true},   // the strip stretched along its length too
        {20, 1, {0, 100, 320, 44}, true},
    };
    for (const auto& c : cases) {
        auto v = std::make_shared<ImageView>(c.frame);
        v->setImage(picture(c.w, c.h));
        EXPECT_EQ(c.stretched ? 1u : 0u, findingsFor(v, "stretched").size()) << c.w << "x" << c.h;
    }
}

TEST_F(ScreenReviewTest, AShapeCutByAClippingAncestorIsFound) {
    for (bool fits : {false, true}) {
        auto pad = std::make_shared<View>(Rect{0, 100, 320, 80});
        pad->setClipsToBounds(true);
        auto circle = std::make_shared<View>(Rect{100, fits ? 5.0 : 10.0, 75, 75});
        circle->setCornerRadius(37.5);
        circle->setBackgroundColor(Color::fromRGB(0x4CAF50));
        pad->addSubview(circle);
        EXPECT_EQ(fits ? 0u : 1u, findingsFor(pad, "shape").size()) << fits;
    }
}

TEST_F(ScreenReviewTest, APictureCutByItsOwnClippingViewIsFound) {
    struct Case {
        double side;  // of the view, which draws a 40-point picture at its centre
        bool clips;
        bool cut;
    } cases[] = {
        {30, true, true},    // the picture's edges are cut off
        {30, false, false},  // drawn whole past its edges
        {40, true, false},   // it fits
    };
    for (const auto& c : cases) {
        auto icon = std::make_shared<ImageView>(Rect{100, 100, c.side, c.side});
        icon->setContentMode(ContentMode::Center);
        icon->setImage(picture(40, 40));
        icon->setClipsToBounds(c.clips);
        EXPECT_EQ(c.cut ? 1u : 0u, findingsFor(icon, "shape").size()) << c.side << " " << c.clips;
    }
}

TEST_F(ScreenReviewTest, SiblingIconsThatOverlapInPartAreFound) {
    for (double gap : {-20.0, 4.0}) {
        auto row = std::make_shared<View>(Rect{0, 100, 320, 60});
        for (int i = 0; i < 2; ++i) {
            auto icon = std::make_shared<ImageView>(Rect{10 + i * (48 + gap), 6, 48, 48});
            icon->setImage(picture(48, 48));
            row->addSubview(icon);
        }
        // A text on its own picture is one inside the other, not an overlap.
        auto badge = std::make_shared<ImageView>(Rect{200, 10, 40, 40});
        badge->setImage(picture(40, 40));
        row->addSubview(badge);
        row->addSubview(label({205, 15, 30, 30}, "3", Color::blackColor()));
        EXPECT_EQ(gap < 0 ? 1u : 0u, findingsFor(row, "overlap").size()) << gap;
    }
}

TEST_F(ScreenReviewTest, RawKeysAndStrayLatinAreFoundOnAChineseScreen) {
    struct Case {
        const char* text;
        const char* rule;  // nullptr: nothing found
    } cases[] = {
        {"Today", "key"},                     // a key of the string tables, shown untranslated
        {"voip_need_register_again", "key"},  // shaped like a key
        {"Hello there", "latin"},
        {"今天", nullptr},
        {"Wi-Fi 已连接", nullptr},  // a listed brand word
        {"135 1234 5678", nullptr},
        {"A", nullptr},         // an index letter
        {"PQRS", nullptr},      // a dial pad key's letters
        {"CN(+86)", nullptr},   // the SIM's country before its calling code
        {"iPhone ›", nullptr},  // the phone's own number label, untranslated on its Chinese screens
        {"New Contact", "latin"},
        {"ABCD", "latin"},  // not a key's letters
    };
    for (const auto& c : cases) {
        // Faint on purpose: the review of texts alone (the journeys' one) leaves the other
        // rules out, the whole review finds the same words.
        auto l = label({10, 100, 300, 30}, c.text, Color::fromRGB(0xEEEEEE));
        window->addSubview(l);
        auto findings = ScreenReview::reviewScreen();
        auto texts = ScreenReview::reviewTexts();
        l->removeFromSuperview();
        int words = count(findings, "key") + count(findings, "latin");
        EXPECT_EQ(c.rule ? 1 : 0, words) << c.text;
        if (c.rule) EXPECT_EQ(1, count(findings, c.rule)) << c.text;
        ASSERT_EQ(c.rule ? 1u : 0u, texts.size()) << c.text;
        if (c.rule) EXPECT_EQ(c.rule, texts[0].rule) << c.text;
    }
    // Words under a page that covers the screen are out of reach, not on show.
    auto hidden = label({10, 100, 300, 30}, "Hello there", Color::blackColor());
    window->addSubview(hidden);
    auto page = std::make_shared<Window>(Screen::mainScreen().bounds());
    page->setBackgroundColor(Color::whiteColor());
    page->makeKeyAndVisible();
    EXPECT_TRUE(ScreenReview::reviewTexts().empty());
    page->setHidden(true);
    EXPECT_EQ(1u, ScreenReview::reviewTexts().size());
    hidden->removeFromSuperview();
}

TEST_F(ScreenReviewTest, AnIconLetterWithoutAGlyphIsFound) {
    auto icon = label({10, 100, 40, 40}, "o", Color::blackColor());
    icon->setFont(*Font::fontWithName("iPhoneIcon3", 24));
    EXPECT_TRUE(findingsFor(icon, "latin").empty());
    icon->setText("y");  // not in the icon-letter table
    EXPECT_EQ(1u, findingsFor(icon, "latin").size());
}

TEST_F(ScreenReviewTest, TextOverATranslucentBackgroundIsJudgedOnTheComposite) {
    // Black at 20 % over white reads as light grey: white text on it cannot be read, dark
    // text can.
    for (bool dark : {false, true}) {
        auto band = std::make_shared<View>(Rect{0, 100, 320, 40});
        band->setBackgroundColor(Color(0, 0, 0, 0.2));
        band->addSubview(label({10, 5, 200, 30}, "北京移动", dark ? Color::blackColor() : Color::whiteColor()));
        EXPECT_EQ(dark ? 0u : 1u, findingsFor(band, "contrast").size()) << dark;
    }
}

TEST_F(ScreenReviewTest, ALabelsOwnBackgroundIsWhatItsTextIsReadAgainst) {
    struct Case {
        Color ground;  // the label's own, on the white window
        Color text;
        bool faint;
    } cases[] = {
        {Color::fromRGB(0x1E88E5), Color::whiteColor(), false},  // a badge: white on its blue
        {Color::fromRGB(0xF5F5F5), Color::whiteColor(), true},
        {Color::fromRGB(0x424242), Color::fromRGB(0x505050), true},  // dark on its own dark grey
    };
    for (const auto& c : cases) {
        auto l = label({10, 100, 200, 30}, "未接来电", c.text);
        l->setBackgroundColor(c.ground);
        EXPECT_EQ(c.faint ? 1u : 0u, findingsFor(l, "contrast").size()) << c.faint;
    }
}

}  // namespace
