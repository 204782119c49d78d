#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/FontMap.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextMeasurer.h"

using namespace platform;

TEST(Text, FontMapResolvesKnownNamesOnly) {
    EXPECT_TRUE(Font::fontWithName("Helvetica-Light", 14));
    EXPECT_TRUE(Font::fontWithName("HelveticaNeue-Bold", 14));
    EXPECT_FALSE(Font::fontWithName("NoSuchFont-Regular", 14));
    EXPECT_EQ(700, FontMap::shared().lookup("Helvetica-Bold")->weight);
}

TEST(Text, FontMapRejectsBadLines) {
    FontMap& map = FontMap::shared();
    std::string error;
    EXPECT_FALSE(map.load("/nonexistent/fontmap.txt", &error));
    EXPECT_NE(error.find("cannot open"), std::string::npos);
    // A failed load leaves the map as it was.
    EXPECT_TRUE(map.lookup(".System"));
}

TEST(Text, MeasuresLatinAndChineseAndWrapsAtWidth) {
    TextMeasurer& m = TextMeasurer::shared();
    Font f = Font::systemFont(17);
    Size latin = m.sizeOfText("Hello", f);
    Size chinese = m.sizeOfText("你好", f);
    EXPECT_GT(latin.width, 30);
    EXPECT_LT(latin.width, 60);
    EXPECT_GT(chinese.width, 30);  // two full-width glyphs of about 17 points
    EXPECT_LT(chinese.width, 40);
    EXPECT_NEAR(latin.height, f.lineHeight(), 2);

    std::string text = "联系人 Contacts and call history 通话记录";
    Size one = m.sizeOfText(text, f);
    Size wrapped = m.sizeOfText(text, f, 100);
    EXPECT_LE(wrapped.width, 100);
    EXPECT_GT(wrapped.height, 2 * one.height);
    // Limited to two lines, and truncated on one line.
    Size two = m.sizeOfText(text, f, 100, LineBreakMode::WordWrap, 2);
    EXPECT_NEAR(two.height, 2 * one.height, 2);
    Size tail = m.sizeOfText(text, f, 100, LineBreakMode::TruncatingTail, 1);
    EXPECT_NEAR(tail.height, one.height, 0.5);
    EXPECT_LE(tail.width, 100);
    EXPECT_EQ((Size{0, 0}), m.sizeOfText("", f));
    // The same width from one call to the next, bold wider than regular.
    EXPECT_EQ(latin, m.sizeOfText("Hello", f));
    EXPECT_GT(m.sizeOfText("Hello", Font::boldSystemFont(17)).width, latin.width);
}

// Drawing uses the same layout: ink stays inside the measured box at 2x.
TEST(Text, DrawingStaysInsideTheMeasuredSize) {
    TextStyle st;
    st.font = Font::systemFont(15);
    std::string text = "拨号 Dial 12345 联系人 Contacts";
    Size s = TextMeasurer::shared().sizeOfText(text, st, 80);
    ImageContext::begin({100, 200}, false, 2);
    TextMeasurer::shared().drawText(*GraphicsContext::current(), text, st, Rect{0, 0, 80, 200});
    auto img = ImageContext::imageFromCurrentContext();
    ImageContext::end();
    ASSERT_TRUE(img);
    int lowest = -1, rightmost = -1;
    for (int y = 0; y < img->pixelHeight(); ++y)
        for (int x = 0; x < img->pixelWidth(); ++x)
            if (img->pixelAt(x, y) >> 24) lowest = std::max(lowest, y), rightmost = std::max(rightmost, x);
    ASSERT_GE(lowest, 0);
    EXPECT_LE(lowest, std::ceil(s.height * 2));
    EXPECT_GT(lowest, std::ceil(s.height * 2) - 15 * 2);  // the last line is drawn
    EXPECT_LE(rightmost, 160);
}

TEST(Text, FontsRegisteredLaterAreFound) {
    EXPECT_FALSE(Font::fontWithName("SampleIcons", 20));
    FontMap::shared().registerFontFile("/usr/share/fonts/truetype/liberation2/LiberationMono-Regular.ttf",
                                       "SampleIcons", {"Liberation Mono", 400, false});
    auto icons = Font::fontWithName("SampleIcons", 20);
    ASSERT_TRUE(icons);
    // A monospaced face: "iii" as wide as "MMM".
    TextMeasurer& m = TextMeasurer::shared();
    EXPECT_NEAR(m.sizeOfText("iii", *icons).width, m.sizeOfText("MMM", *icons).width, 0.01);
}

// Long texts are laid out in pieces: the lines break as those of a short text do, and a
// run keeps its own font in every piece.
TEST(Text, LongTextsBreakAndMeasureAsShortOnesDo) {
    TextMeasurer& m = TextMeasurer::shared();
    TextStyle st;
    st.font = Font::systemFont(17);
    const double width = 200;
    // How many digits one line holds, from texts shorter than a piece.
    int perLine = 1;
    while (m.lineCount(AttributedText(std::string(perLine + 1, '7')), st, width) == 1) ++perLine;
    ASSERT_GT(perLine, 5);
    for (int n : {4096, 65536}) {
        const int lines = m.lineCount(AttributedText(std::string(n, '7')), st, width);
        EXPECT_EQ(lines, (n + perLine - 1) / perLine) << n << " digits";
    }
    // Words: a paragraph repeated, each copy breaking as the paragraph alone does.
    const std::string paragraph = "拨号 Dial 12345 联系人 Contacts and call history 通话记录";
    const int paragraphLines = m.lineCount(AttributedText(paragraph), st, width);
    ASSERT_GT(paragraphLines, 1);
    std::string many;
    for (int i = 0; i < 200; ++i) many += paragraph + "\n";
    EXPECT_EQ(m.lineCount(AttributedText(many), st, width), 200 * paragraphLines + 1);  // and the empty last

    // One line: a bold run of 3,000 letters after a regular one is 300 times ten bold letters.
    const Font bold = Font::boldSystemFont(17);
    AttributedText mixed;
    mixed.runs.push_back({"a", {}, {}, false});
    mixed.runs.push_back({std::string(3000, 'M'), bold, {}, false});
    const double ten = m.sizeOfText(std::string(10, 'M'), bold).width;
    const double a = m.sizeOfText("a", st.font).width;
    EXPECT_NEAR(m.sizeOfText(mixed, st).width, a + 300 * ten, 0.5);
}

TEST(Text, AnOutsideTextOfMegabytesIsMeasuredAsFarAsItCanBeShown) {
    TextMeasurer& m = TextMeasurer::shared();
    TextStyle st;
    const double width = 200;
    // Two-byte characters, so that the cut falls inside one unless it is made between two.
    std::string shown;
    while (shown.size() < 65536) shown += "é ";
    const std::string huge = shown + std::string(2 << 20, 'x');
    EXPECT_EQ(m.lineCount(AttributedText(shown), st, width), m.lineCount(AttributedText(huge), st, width));
    EXPECT_EQ(m.sizeOfText(shown, st, width).height, m.sizeOfText(huge, st, width).height);
    AttributedText runs;
    // The second run reaches the cap inside its first character.
    runs.runs.push_back({shown.substr(0, 65535), {}, {}, false});
    runs.runs.push_back({huge, Font::boldSystemFont(17), {}, false});
    EXPECT_GT(m.sizeOfText(runs, st, width).height, 0);
}
