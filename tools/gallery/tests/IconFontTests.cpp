// Every letter of the icon-letter table draws its own glyph, not a letter of a text font.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/foundation/Device.h"
#include "platform/ui/Font.h"
#include "platform/ui/FontMap.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Renderer.h"

using namespace platform;

namespace {

// Draws the letter by itself, black on white and centred in a 40 by 40 label, so that two pictures
// of one letter can differ only through the font.
std::shared_ptr<Image> draw(const std::string& letter, const Font& font) {
    auto label = std::make_shared<Label>(Rect{0, 0, 40, 40});
    label->setBackgroundColor(Color::whiteColor());
    label->setTextColor(Color::blackColor());
    label->setTextAlignment(TextAlignment::Center);
    label->setFont(font);
    label->setText(letter);
    return Renderer::renderView(*label, 1);
}

// Compares exactly, with no tolerance. The sizes are checked first so that b is not read outside
// its edges.
bool samePixels(const Image& a, const Image& b) {
    if (a.pixelWidth() != b.pixelWidth() || a.pixelHeight() != b.pixelHeight()) return false;
    for (int y = 0; y < a.pixelHeight(); ++y)
        for (int x = 0; x < a.pixelWidth(); ++x)
            if (a.pixelAt(x, y) != b.pixelAt(x, y)) return false;
    return true;
}

TEST(IconFontTest, EveryLetterOfTheTableDrawsFromItsIconFont) {
    std::ifstream table(Device::resourcesDirectory() + "/fonts/iconletters.tsv");
    ASSERT_TRUE(table) << "no icon-letter table";
    // Checked before any row is read, so that a missing icon font fails here and not as a puzzling
    // letter further down.
    ASSERT_TRUE(FontMap::shared().lookup("iPhoneIcon2"));
    ASSERT_TRUE(FontMap::shared().lookup("iPhoneIcon3"));
    std::string line;
    int letters = 0;
    while (std::getline(table, line)) {
        // Of the other lines only the first two tab-separated fields are used, the font and the
        // letter; further columns are ignored.
        if (line.empty() || line[0] == '#') continue;
        std::istringstream row(line);
        std::string font, letter;
        std::getline(row, font, '\t');
        std::getline(row, letter, '\t');
        auto icon = Font::fontWithName(font, 24);
        ASSERT_TRUE(icon) << font;
        // The same letter in the text font looks different: the icon font has the glyph.
        EXPECT_FALSE(samePixels(*draw(letter, *icon), *draw(letter, Font::systemFont(24)))) << font << " " << letter;
        ++letters;
    }
    // A table that opens but holds few rows would pass the loop with little tested, so at least 41
    // letters must have been compared.
    EXPECT_GT(letters, 40);
}

}  // namespace
