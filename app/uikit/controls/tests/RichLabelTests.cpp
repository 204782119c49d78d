/*
 * Tests the path from a text to drawn runs: the utilities that cut it, the single text run with
 * its layout plan, and the label that places elements from left to right. The runs helper turns
 * elements into pairs of text and hit flag, so that whole results can be compared as tables.
 * Recorder takes the place of a run of known width and stores the rectangles it is offered, which
 * shows the label's placing without measuring text. The draw helper opens an offscreen context
 * around each drawRect call.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/uikit/controls/ZVDrawRichImage.h"
#include "app/uikit/controls/ZVDrawRichText.h"
#include "app/uikit/controls/ZVRichLabel.h"
#include "app/uikit/controls/ZVRichLabelUtils.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"

using platform::Color;
using platform::Font;
using platform::Rect;

namespace {

const Color kNormal = Color::blackColor();
const Color kHit = Color::redColor();
const Font kFont = Font::systemFont(16);

struct RunView {
    std::string text;
    bool hit;
    bool operator==(const RunView&) const = default;
};

std::vector<RunView> runs(const ZVRichElements& elements) {
    std::vector<RunView> out;
    for (const auto& e : elements) {
        auto t = std::dynamic_pointer_cast<ZVDrawRichText>(e);
        EXPECT_TRUE(t);
        // A hit is recognised by its colour alone, so kNormal and kHit have to differ; a missing
        // text gets a visible marker.
        if (t) out.push_back({t->str().value_or("<nil>"), t->textColor() == kHit});
    }
    return out;
}

// An element that records where it is asked to draw and uses a fixed width.
struct Recorder : ZVDrawRichDefault {
    explicit Recorder(double w) : width(w) {}
    platform::Size drawElementRect(const Rect& r) override {
        rects.push_back(r);
        // The width is returned even when the offered rectangle is narrower, so a test decides
        // exactly how far the label advances.
        return {width, r.size.height};
    }
    double minWidthOfContent() const override { return width; }
    double width;
    std::vector<Rect> rects;
};

// Draws the label into an offscreen context of its size.
void draw(ZVRichLabel& label) {
    platform::ImageContext::begin(label.bounds().size, false, 1);
    label.drawRect(label.bounds());
    platform::ImageContext::end();
}

}  // namespace

TEST(RichLabelUtilsTest, RunTables) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<int32_t> hits;
        std::vector<RunView> expected;
    };
    // In the unsorted case {6, 2, 0, 1} becomes (0, 1) and (6, 2): the hit "Z", the gap from 1 to
    // 6, the hit "Sa" and the rest. In the last case each character is one UTF-16 unit but three
    // UTF-8 bytes, so offsets taken as bytes would cut inside a character.
    const std::vector<Case> cases = {
        {"whole text", "Anna", {0, 4}, {{"Anna", true}}},
        {"no hits", "Anna", {}, {{"Anna", false}}},
        {"two ranges, unsorted",
         "Zhang San",
         {6, 2, 0, 1},
         {{"Z", true}, {"hang ", false}, {"Sa", true}, {"n", false}}},
        {"overlap repeats, no normal run between",
         "abcdef",
         {1, 3, 2, 3},
         {{"a", false}, {"bcd", true}, {"cde", true}, {"f", false}}},
        {"odd count ignores the last number", "abcdef", {0, 2, 4}, {{"ab", true}, {"cdef", false}}},
        {"range past the end is cut", "abc", {2, 10}, {{"ab", false}, {"c", true}}},
        {"negative pair is ignored", "abc", {-1, 2}, {{"abc", false}}},
        {"UTF-16 units", "\u5f20\u4e09\u4e30", {1, 1}, {{"\u5f20", false}, {"\u4e09", true}, {"\u4e30", false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(runs(ZVRichLabelUtils::createHighlightElements(c.text, kNormal, kHit, kFont, c.hits)), c.expected);
    }
}

TEST(RichLabelUtilsTest, NumberHighlightAlwaysHasTheHitRun) {
    using R = platform::text::Range;
    EXPECT_EQ(runs(ZVRichLabelUtils::createNumberHighlightElements("13800138000", kNormal, kHit, kFont, R{3, 4})),
              (std::vector<RunView>{{"138", false}, {"0013", true}, {"8000", false}}));
    // A zero-length range still gives its empty hit run, placed where the range starts.
    EXPECT_EQ(runs(ZVRichLabelUtils::createNumberHighlightElements("138", kNormal, kHit, kFont, R{0, 0})),
              (std::vector<RunView>{{"", true}, {"138", false}}));
    EXPECT_EQ(runs(ZVRichLabelUtils::createNumberHighlightElements("138", kNormal, kHit, kFont, R{0, 3})),
              (std::vector<RunView>{{"138", true}}));
    // Location 7 is clamped to the length 3, which puts the empty hit after the whole text.
    EXPECT_EQ(runs(ZVRichLabelUtils::createNumberHighlightElements("138", kNormal, kHit, kFont, R{7, 2})),
              (std::vector<RunView>{{"138", false}, {"", true}}));
    // The pairs are (5, 1) and (2, 2); the single 9 is dropped and the rest is sorted.
    EXPECT_EQ(ZVRichLabelUtils::rangeArray({5, 1, 2, 2, 9}), (std::vector<R>{R{2, 2}, R{5, 1}}));
}

TEST(RichTextRunTest, MiddleDotDrawsASpaceUnderALargeDot) {
    ZVDrawRichText run("A\u00B7B", kFont, kNormal);
    auto plan = run.planForRect({10, 4, 200, 20});
    EXPECT_EQ(plan.text, "A B");
    ASSERT_TRUE(plan.dot);
    // p is the width of the text before the dot; the dot starts 2 points left of that place and
    // 5.5 above the run, and its rectangle gets the remaining 200 - p.
    double p = platform::TextMeasurer::shared().sizeOfText("A", kFont).width;
    EXPECT_DOUBLE_EQ(plan.dot->origin.x, 10 + p - 2);
    EXPECT_DOUBLE_EQ(plan.dot->origin.y, 4 - 5.5);
    EXPECT_DOUBLE_EQ(plan.dot->size.width, 200 - p);
    EXPECT_EQ(ZVDrawRichText::dotFont().pointSize(), 24);
    EXPECT_FALSE(ZVDrawRichText("AB", kFont, kNormal).planForRect({0, 0, 100, 20}).dot);
}

TEST(RichTextRunTest, BackgroundAndAlwaysShownRunsTakeTheirNaturalWidth) {
    ZVDrawRichText plain("Hello", kFont, kNormal);
    double natural = plain.minWidthOfContent();
    ASSERT_GT(natural, 10);
    EXPECT_DOUBLE_EQ(plain.planForRect({0, 0, 500, 20}).size.width, natural);
    EXPECT_DOUBLE_EQ(plain.planForRect({0, 0, 10, 20}).size.width, 10);  // cut to the room given

    ZVDrawRichText backed("Hello", kFont, kNormal, Color::blueColor());
    auto plan = backed.planForRect({3, 0, 500, 20});
    ASSERT_TRUE(plan.background);
    EXPECT_DOUBLE_EQ(plan.background->size.width, natural);
    EXPECT_DOUBLE_EQ(plan.textRect.size.width, natural);

    ZVDrawRichText count("(12)", kFont, kNormal);
    // The flag makes the run ignore the room it is given, even a negative width of -30.
    count.setIsAlwaysShow(true);
    EXPECT_DOUBLE_EQ(count.planForRect({0, 0, -30, 20}).textRect.size.width, count.minWidthOfContent());
    EXPECT_EQ(ZVDrawRichText(std::nullopt, kFont, kNormal).minWidthOfContent(), 0);
}

TEST(RichLabelTest, LongNameIsCutSoTheAlwaysShownCountFits) {
    ZVRichLabel label(Rect{0, 0, 120, 20});
    auto name = ZVDrawRichText::initWithText(std::string(40, 'W'), kFont, kNormal);
    auto count = std::make_shared<Recorder>(30);
    count->setIsAlwaysShow(true);
    label.setElements({name, count});
    EXPECT_DOUBLE_EQ(label.minWidthOfContent(), 30);
    draw(label);
    const auto& placed = label.lastLayout();
    ASSERT_EQ(placed.size(), 2u);
    // The label is 120 wide and 30 is reserved for the count, leaving 120 - 30 = 90 for the name;
    // forty W's at 16 points need far more.
    EXPECT_DOUBLE_EQ(placed[0].rect.size.width, 90);  // the count's width held back
    EXPECT_DOUBLE_EQ(placed[0].used.width, 90);       // cut to it
    ASSERT_EQ(count->rects.size(), 1u);
    EXPECT_DOUBLE_EQ(count->rects[0].origin.x, 90);  // right after the name's drawn part
}

TEST(RichLabelTest, RunsAfterTheWidthIsUsedUpAreSkippedAndEmptyDrawsNothing) {
    ZVRichLabel label(Rect{0, 0, 50, 20});
    auto a = std::make_shared<Recorder>(50), b = std::make_shared<Recorder>(10);
    label.setElements({a, b});
    draw(label);
    EXPECT_EQ(a->rects.size(), 1u);
    // The first element uses all 50 points, so the second is not asked to draw.
    EXPECT_TRUE(b->rects.empty());
    // A short first run leaves room for the next, which gets what is left.
    a->width = 20;
    // The label shares the elements with the test, so the new width takes effect at this draw
    // without another setElements.
    draw(label);
    ASSERT_EQ(b->rects.size(), 1u);
    EXPECT_DOUBLE_EQ(b->rects[0].origin.x, 20);
    // The offer is the rest of the label, 50 - 20 = 30, not the 10 the element reports.
    EXPECT_DOUBLE_EQ(b->rects[0].size.width, 30);

    label.setElements({});
    draw(label);
    EXPECT_TRUE(label.lastLayout().empty());
    // Without elements the label still reports the offered width as used.
    EXPECT_EQ(label.drawElementRect({0, 0, 50, 20}).width, 50);
}

TEST(RichLabelTest, NestedLabelAndImageRuns) {
    platform::ImageContext::begin({7, 5}, false, 1);
    auto image = platform::ImageContext::imageFromCurrentContext();
    platform::ImageContext::end();
    auto picture = ZVDrawRichImage::initWithImage(image);
    EXPECT_DOUBLE_EQ(picture->minWidthOfContent(), 7);
    EXPECT_DOUBLE_EQ(picture->drawElementRect({0, 0, 1, 1}).width, 7);  // its own size, whatever the room

    auto inner = std::make_shared<ZVRichLabel>(Rect{0, 0, 10, 10});
    auto fixed = std::make_shared<Recorder>(12);
    fixed->setIsAlwaysShow(true);
    inner->setElements({fixed});
    // The inner label is itself an element, so it carries its own flag; the outer minimum then
    // includes the inner one of 12.
    inner->setIsAlwaysShow(true);
    ZVRichLabel outer(Rect{0, 0, 40, 20});
    outer.setElements({inner});
    EXPECT_DOUBLE_EQ(outer.minWidthOfContent(), 12);
}
