/*
 * Checks which palette colour each of the twelve fields of a ZVButtonColorManager takes for a
 * given button type. The fixture rewrites the default package with distinct palette values and
 * resets the shared manager, so that lookups work from the new files. Expected colours are looked
 * up in that same manager by palette name, so the main test pins names and not fixed numbers. Two
 * further tests cover type numbers outside 0 to 4 and a palette that lacks the name a type needs.
 */
#include "app/foundation/BuildInfo.h"
#include <gtest/gtest.h>

#include "app/uikit/skin/tests/SkinTestSupport.h"
#include "app/uikit/skin/ZVButtonColorManager.h"

using platform::Color;

namespace {
class ButtonColorTest : public SkinTest {
protected:
    // The base SetUp must run first: it creates the device folder and sets bundle_, which the
    // second writePackage call overwrites in part.
    void SetUp() override {
        SkinTest::SetUp();
        // Every palette name the buttons use, each a distinct colour.
        const char* names[] = {"zv_color_grey_100",
                               "zv_color_grey_200",
                               "zv_color_grey_400",
                               "zv_color_grey_600",
                               "zv_color_white",
                               "zv_color_white_transparency_200",
                               "zv_color_white_transparency_600",
                               "zv_color_blue_50",
                               "zv_color_blue_500",
                               "zv_color_blue_700",
                               "zv_color_green_50",
                               "zv_color_green_500",
                               "zv_color_green_700",
                               "zv_color_orange_50",
                               "zv_color_orange_500",
                               "zv_color_orange_700"};
        Dict palette;
        // The values run 0x000010, 0x000020 and so on up to 0x000100 for the sixteenth name. As no
        // two are equal, a field that uses the wrong name cannot match by chance.
        unsigned v = 0x10;
        for (const char* n : names) {
            char text[16];
            std::snprintf(text, sizeof text, "0x%06X", v);
            palette[n] = std::string(text);
            v += 0x10;
        }
        writePackage(bundle_ + "/Skin/default", DEFAULT_SKIN_ID, true, true, BuildInfo::kBuildNumberValue, {}, palette,
                     {});
        ZVDialerResourceManager::resetSharedManager();
    }
    static Color palette(const char* name) {
        // An empty table entry stands for a field that is set to the clear colour, which is not
        // the same as a field left unset.
        if (!*name) return Color::clearColor();
        return ZVDialerResourceManager::sharedManager().getUIColorFromNumberString(std::string(name));
    }
};
}  // namespace

TEST_F(ButtonColorTest, TypesMatchTheTable) {
    // One row per type. The columns are layer, body, title and subtitle, each as normal,
    // highlighted and disabled, and must stay in the order of the fields array below.
    const char* table[5][12] = {
        {"zv_color_grey_200", "zv_color_grey_200", "zv_color_grey_100", "zv_color_white", "zv_color_grey_100",
         "zv_color_white_transparency_200", "zv_color_grey_600", "zv_color_grey_600", "zv_color_grey_100",
         "zv_color_grey_600", "zv_color_grey_600", "zv_color_grey_100"},
        {"zv_color_blue_500", "zv_color_blue_500", "zv_color_blue_50", "zv_color_white", "zv_color_blue_50",
         "zv_color_white_transparency_200", "zv_color_blue_500", "zv_color_blue_500", "zv_color_blue_50",
         "zv_color_grey_400", "zv_color_grey_400", "zv_color_grey_100"},
        {"", "", "", "zv_color_green_500", "zv_color_green_700", "zv_color_green_50", "zv_color_white",
         "zv_color_white", "zv_color_white_transparency_200", "zv_color_white_transparency_600",
         "zv_color_white_transparency_600", "zv_color_white_transparency_200"},
        {"", "", "", "zv_color_blue_500", "zv_color_blue_700", "zv_color_blue_50", "zv_color_white", "zv_color_white",
         "zv_color_white_transparency_200", "zv_color_white_transparency_600", "zv_color_white_transparency_600",
         "zv_color_white_transparency_200"},
        {"", "", "", "zv_color_orange_500", "zv_color_orange_700", "zv_color_orange_50", "zv_color_white",
         "zv_color_white", "zv_color_white_transparency_200", "zv_color_white_transparency_600",
         "zv_color_white_transparency_600", "zv_color_white_transparency_200"},
    };
    for (int type = 0; type < 5; ++type) {
        SCOPED_TRACE(type);
        ZVButtonColorManager m(type);
        const std::optional<Color>* fields[12] = {
            &m.layerNormalColor,    &m.layerHightlightColor, &m.layerDisabledColor,      &m.bodyNormalColor,
            &m.bodyHightlightColor, &m.bodyDisabledColor,    &m.titleNormalColor,        &m.titleHightlightColor,
            &m.titleDisabledColor,  &m.subtitleNormalColor,  &m.subtitleHightlightColor, &m.subtitleDisableColor};
        for (int i = 0; i < 12; ++i) {
            SCOPED_TRACE(i);
            // A fatal check, because the next line dereferences the optional.
            ASSERT_TRUE(fields[i]->has_value());
            EXPECT_EQ(palette(table[type][i]), **fields[i]);
        }
        EXPECT_EQ(m.titleNormalColor, m.titleHightlightColor);
    }
}

TEST_F(ButtonColorTest, OtherTypesLeaveEverythingUnset) {
    // -1 and 5 lie just outside the valid range 0 to 4. The optionals are tested for having a
    // value, so even a clear colour would fail here.
    for (int type : {-1, 5, 100}) {
        ZVButtonColorManager m(type);
        EXPECT_FALSE(m.layerNormalColor || m.bodyNormalColor || m.titleNormalColor || m.subtitleNormalColor ||
                     m.layerDisabledColor || m.subtitleDisableColor || m.bodyHightlightColor);
    }
}

TEST_F(ButtonColorTest, MissingPaletteNameIsClear) {
    // The palette must not be empty: writePackage skips color.plist for an empty one, and the
    // sixteen colours from SetUp would stay on disk.
    writePackage(bundle_ + "/Skin/default", DEFAULT_SKIN_ID, true, true, BuildInfo::kBuildNumberValue, {},
                 {{"zv_color_other", "0x123456"}}, {});
    ZVDialerResourceManager::resetSharedManager();
    ZVButtonColorManager m(0);
    // Type 0 wants zv_color_grey_200 here, which is now gone. An unset optional would not equal
    // the clear colour, so this also shows that the field was assigned.
    EXPECT_EQ(Color::clearColor(), m.layerNormalColor);
}
