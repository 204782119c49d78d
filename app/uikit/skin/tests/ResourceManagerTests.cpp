/*
 * Tests how colour texts are parsed and how ZVDialerResourceManager turns style names into
 * colours, images, fonts and dictionaries. Most tests use the SkinTest fixture: its default
 * package is in place from the start, installDownloadedSkin adds a second package, and changeSkin
 * makes one of them current. Lookups are then checked by colour components or by an image's first
 * pixel, since each test image has a single colour that tells which file was read. The remaining
 * tests cover what a skin change updates or discards, how the skin list is built, and which failed
 * lookups are reported.
 */
#include <gtest/gtest.h>

#include <thread>

#include "app/uikit/skin/tests/SkinTestSupport.h"
#include "app/foundation/UserDefaultsManager.h"
#include "app/uikit/skin/ZVDialerColor.h"
#include "app/uikit/skin/ZVDialerResource.h"
#include "app/uikit/skin/ZVSkinInfo.h"
#include "platform/ui/Font.h"

using platform::Color;
using platform::Value;

// The number is read as 0xTTRRGGBB, where TT is transparency, so alpha is 1 - TT/255. For
// 0x80FF0000 that gives 1 - 128/255, about 0.498, and a six-digit number has TT = 0 and is opaque.
TEST(ZVDialerColorTest, ParsesTransparencyHexAndDecimal) {
    struct Row {
        const char* text;
        double r, g, b, a;
    };
    const Row rows[] = {
        {"0x123456", 0x12 / 255.0, 0x34 / 255.0, 0x56 / 255.0, 1},    // six digits: opaque
        {"0xFF123456", 0x12 / 255.0, 0x34 / 255.0, 0x56 / 255.0, 0},  // top byte FF: transparent
        // A transparency, not an opacity: the image helpers' "#80FF0000" has alpha 128/255.
        {"0x80FF0000", 1, 0, 0, 1 - 128 / 255.0},
        {"0x00ff00zz", 0, 1, 0, 1},    // digits up to the first non-digit
        {"0X123456", 0, 0, 0, 1},      // "0X" is no prefix: decimal 0
        {"not a number", 0, 0, 0, 1},  // no number parses as 0
        {"16711680", 1, 0, 0, 1},      // decimal 0xFF0000
        {"-1", 1, 1, 1, 0},            // all bits set
        {"0x", 0, 0, 0, 1},
    };
    for (const auto& row : rows) {
        // expectColor reports a failure at its own lines, so the trace is what names the row that
        // failed.
        SCOPED_TRACE(row.text);
        expectColor(ZVDialerColor(row.text).uiColor(), row.r, row.g, row.b, row.a);
    }
}

// Runs against the default package alone, with no skin installed. A style value may be a number, a
// palette name, an image name or another style name, and lookups follow it until something usable
// turns up.
TEST_F(SkinTest, ResolutionTable) {
    auto& m = ZVDialerResourceManager::sharedManager();
    // Colour strings, palette names, chains.
    expectColor(m.getUIColorFromNumberString(std::string("0x00FF00")), 0, 1, 0, 1);
    // The top byte FF makes the green fully transparent, yet its colour components are kept, so
    // this is not the same as the clear colour.
    expectColor(m.getUIColorFromNumberString(std::string("0xFF00FF00")), 0, 1, 0, 0);
    expectColor(m.getUIColorFromNumberString(std::string("zv_color_grey_100")), 0xF5 / 255.0, 0xF5 / 255.0,
                0xF5 / 255.0, 1);
    // Takes three steps: alias_color gives text_color, that gives zv_color_grey_100, and the
    // palette gives 0xF5F5F5, or 245/255 for each component.
    expectColor(m.getUIColorFromNumberString(std::string("alias_color")), 0xF5 / 255.0, 0xF5 / 255.0, 0xF5 / 255.0, 1);
    // No text, an unknown style and an unknown palette name all end as the clear colour. The
    // default-package lookup answers opaque black instead, as DefaultPackageColoursIgnoreTheSkin
    // checks.
    EXPECT_EQ(Color::clearColor(), m.getUIColorFromNumberString(std::nullopt));
    EXPECT_EQ(Color::clearColor(), m.getUIColorFromNumberString(std::string("missing_color")));
    EXPECT_EQ(Color::clearColor(), m.getUIColorFromNumberString(std::string("zv_color_missing")));
    EXPECT_EQ(Color::clearColor(), m.getUIColorFromNumberString(std::string("clearColor")));
    EXPECT_EQ(Color::grayColor(), m.getUIColorFromNumberString(std::string("grayColor")));
    Color tiled = m.getUIColorFromNumberString(std::string("tiled_color"));
    ASSERT_TRUE(tiled.isPattern());
    // The pattern image is held as const while firstPixel takes a non-const pointer, hence the
    // cast. Nothing is modified.
    EXPECT_EQ(0xffff0000u, firstPixel(std::const_pointer_cast<platform::Image>(tiled.patternImage)));

    // "0x" names of 8 to 10 characters are colours; 7 or 11 are style names that find nothing.
    struct Row {
        const char* name;
        bool colour;
    };
    // The prefix counts towards the length: "0x12345" has 7 characters and "0x123456789" has 11.
    const Row rows[] = {
        {"0x12345", false}, {"0x123456", true}, {"0x1234567", true}, {"0x12345678", true}, {"0x123456789", false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.colour, m.getResourceByStyle(row.name).color.has_value());
    }
    // "0X..." is decimal: opaque black.
    expectColor(m.getUIColorFromNumberString(std::string("0X00FF00")), 0, 0, 0, 1);

    // A dictionary is no resource; "_style" chains reach the dictionary.
    EXPECT_FALSE(m.getResourceByStyle("dict_style"));
    // Asserted first, so that the comparison below cannot pass with two missing dictionaries.
    ASSERT_TRUE(m.getPropertyDicByStyle("dict_style"));
    EXPECT_EQ(m.getPropertyDicByStyle("dict_style"), m.getPropertyDicByStyle("alias_style"));
    EXPECT_FALSE(m.getPropertyDicByStyle("missing_style"));
    EXPECT_TRUE(m.getResourceNameByStyle("missing_style").isNull());
    EXPECT_EQ(Value("zv_color_x"), m.getResourceNameByStyle("zv_color_x"));  // palette names are their own value

    // Names of images: only "@2x.png" and "@3x.png" endings.
    EXPECT_NE(nullptr, m.getImageByName("a@2x.png"));
    EXPECT_EQ(nullptr, m.getImageByName("a.png"));
    EXPECT_EQ(nullptr, m.getImageByName("a"));
    EXPECT_NE(nullptr, m.getResourceByStyle("icon_image").image);
    // A colour number given as an image name yields a one by one point image filled with that
    // colour.
    auto one = m.getImageByName("0x0000FF");
    ASSERT_NE(nullptr, one);
    EXPECT_EQ((platform::Size{1, 1}), one->size());
    EXPECT_EQ(0xff0000ffu, firstPixel(one));

    // Fonts: the size, modulo 100 from 100 on.
    EXPECT_EQ(14, ZVDialerResourceManager::getFontFromNumberString("14").pointSize());
    EXPECT_EQ(14, ZVDialerResourceManager::getFontFromNumberString("114").pointSize());
    EXPECT_EQ(14, ZVDialerResourceManager::getFontFromNumberString("214").pointSize());

    // base_color is 0x00FF0000: top byte 0 for opaque, then full red.
    tag_TinyColor tiny = m.getTinyColorForStyle("base_color");
    EXPECT_FLOAT_EQ(1, tiny.red);
    EXPECT_FLOAT_EQ(1, tiny.alpha);
}

// Lookup order for styles and images: the current skin, then the default package, then, for
// styles, the properties set from code. base_color exists in both packages and shows the first
// step, alias_color exists in the default package alone and shows the second.
TEST_F(SkinTest, CurrentSkinFirstThenDefaultPackage) {
    installDownloadedSkin();
    changeSkin(kTestSkinId);
    auto& m = ZVDialerResourceManager::sharedManager();
    ASSERT_NE(nullptr, m.skinResource());
    expectColor(m.getUIColorFromNumberString(std::string("base_color")), 0, 0, 1, 1);  // the skin's
    expectColor(m.getUIColorFromNumberString(std::string("skinOnly_color")), 0, 0, 1, 1);
    // Missing in the skin: the default package's.
    expectColor(m.getUIColorFromNumberString(std::string("alias_color")), 0xF5 / 255.0, 0xF5 / 255.0, 0xF5 / 255.0, 1);
    EXPECT_EQ(0xff0000ffu, firstPixel(m.getImageByName("a@2x.png")));
    EXPECT_EQ(0xffff0000u, firstPixel(m.getImageByName("c@2x.png")));
    // Code styles are the last fallback and go at a skin change.
    m.setCodeProperty("code_color", "0x00FF00");
    expectColor(m.getUIColorFromNumberString(std::string("code_color")), 0, 1, 0, 1);
    changeSkin(DEFAULT_SKIN_ID);
    // Code properties must be set after a skin change, not before it, or they are gone by the
    // first lookup.
    EXPECT_TRUE(m.codePropertyDic().empty());
    EXPECT_EQ(nullptr, m.skinResource());  // the default skin needs no skin resource
    expectColor(m.getUIColorFromNumberString(std::string("base_color")), 1, 0, 0, 1);
}

// On a scale 3 screen the package counts before the scale: both of the skin's files are tried
// before either of the default package's. The names asked for end in @2x throughout, and the
// returned image's scale shows which file was taken.
TEST_F(SkinTest, ScaleThreeOrderOfImages) {
    installDownloadedSkin();
    platform::Device::setScreen({414, 736, 3});
    changeSkin(kTestSkinId);
    auto& m = ZVDialerResourceManager::sharedManager();
    struct Row {
        const char* name;
        uint32_t pixel;
        double scale;
    };
    // The pixel tells the file: in the skin, a@3x is yellow and the @2x images are blue; in the
    // default package, b@3x and c@3x are green and the @2x images are red.
    const Row rows[] = {
        {"a@2x.png", 0xffffff00u, 3},  // the skin's @3x
        {"b@2x.png", 0xff0000ffu, 2},  // the skin's @2x before the default's @3x
        {"c@2x.png", 0xff00ff00u, 3},  // the default's @3x before its @2x
        {"d@2x.png", 0xffff0000u, 2},  // the default's @2x
        {"e@2x.png", 0u, 0},           // nowhere
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto image = m.getImageByName(row.name);
        EXPECT_EQ(row.pixel, firstPixel(image));
        if (image) {
            EXPECT_EQ(row.scale, image->scale());
        }
    }
    // The default-package lookups switch on a 700-point screen instead.
    EXPECT_EQ(0xff00ff00u, firstPixel(m.getImageInDefaultPackageByName("c@2x.png")));
    EXPECT_EQ(nullptr, m.getImageInDefaultPackageByName("c@3x.png"));
    // The scale is still 3 but the height is 667, below 700, so the same name now gives the red
    // @2x file.
    platform::Device::setScreen({375, 667, 3});
    EXPECT_EQ(0xffff0000u, firstPixel(m.getImageInDefaultPackageByName("c@2x.png")));
}

// The default-package lookups go past the current skin. base_color stays red although the skin in
// force defines it as blue, and a missing or absent name gives opaque black, not the clear colour.
TEST_F(SkinTest, DefaultPackageColoursIgnoreTheSkin) {
    installDownloadedSkin();
    changeSkin(kTestSkinId);
    auto& m = ZVDialerResourceManager::sharedManager();
    expectColor(m.getUIColorInDefaultPackageByNumberString(std::string("base_color")), 1, 0, 0, 1);
    expectColor(m.getUIColorInDefaultPackageByNumberString(std::string("missing_color")), 0, 0, 0, 1);
    expectColor(m.getUIColorInDefaultPackageByNumberString(std::nullopt), 0, 0, 0, 1);
    // Scale 2 with a height of 736: the tall screen alone makes this lookup choose the @3x file,
    // and it does not fall back to @2x when that file is missing.
    platform::Device::setScreen({414, 736, 2});
    Color tiled = m.getUIColorInDefaultPackageByNumberString(std::string("tiled_color"));
    EXPECT_FALSE(tiled.isPattern());  // d@3x.png exists nowhere: no image
    Color c = m.getUIColorInDefaultPackageByNumberString(std::string("c@2x.png"));
    ASSERT_TRUE(c.isPattern());
    EXPECT_EQ(3, c.patternImage->scale());
}

// A skin's version decides whether it has expired: 5199 is too old here, while the 5300 packages
// of the other tests stay in force. An expired skin can be listed and chosen, but falls back to
// the default when the change is carried out.
TEST_F(SkinTest, ExpiredSkinRevertsToDefaultAndStoresIt) {
    installDownloadedSkin(5199);
    auto& m = ZVDialerResourceManager::sharedManager();
    m.loadAllSkinInfoList();
    EXPECT_TRUE(m.isSkinExisting(kTestSkinId));
    EXPECT_TRUE(m.isSkinExpired(kTestSkinId));
    // An id that belongs to no known package counts as expired too, so isSkinExpired cannot tell
    // an old skin from an absent one.
    EXPECT_TRUE(m.isSkinExpired("no.such.skin"));
    m.setSkinTheme(kTestSkinId);
    // setSkinTheme stores the id without checking it for expiry. The notification posted next
    // triggers the check, which replaces both the current and the stored id.
    EXPECT_EQ(std::optional<std::string>(kTestSkinId), UserDefaultsManager::stringForKey(APP_CURRENT_SKIN_ID.name));
    platform::NotificationCenter::defaultCenter().post(N_SKIN_SHOULD_CHANGE);
    EXPECT_EQ(DEFAULT_SKIN_ID, m.skinTheme());
    EXPECT_TRUE(m.isUsingDefaultSkin());
    EXPECT_EQ(std::optional<std::string>(DEFAULT_SKIN_ID), UserDefaultsManager::stringForKey(APP_CURRENT_SKIN_ID.name));
    EXPECT_EQ(nullptr, m.skinResource());
}

// Reading skinTheme with nothing stored has a side effect: it writes the default id to the user
// defaults. The first check therefore has to come before that call.
TEST_F(SkinTest, FirstUseStoresTheDefaultId) {
    EXPECT_FALSE(UserDefaultsManager::stringForKey(APP_CURRENT_SKIN_ID.name));
    EXPECT_EQ(DEFAULT_SKIN_ID, ZVDialerResourceManager::sharedManager().skinTheme());
    EXPECT_EQ(std::optional<std::string>(DEFAULT_SKIN_ID), UserDefaultsManager::stringForKey(APP_CURRENT_SKIN_ID.name));
}

// The downloaded package's info.plist claims to be default and built in. The manager must go by
// where a package lies and not by these flags, or a download could replace the default package.
TEST_F(SkinTest, DownloadedPackagesAreNeitherDefaultNorBuiltIn) {
    installDownloadedSkin();
    auto& m = ZVDialerResourceManager::sharedManager();
    m.loadAllSkinInfoList();
    auto list = m.allSkinInfoList();
    // Fatal, because the lines below index the list.
    ASSERT_EQ(2u, list.size());
    EXPECT_EQ(DEFAULT_SKIN_ID, list[0]->skinID);  // built-in first
    EXPECT_TRUE(list[0]->isDefault);
    EXPECT_TRUE(list[0]->isBuiltIn);
    EXPECT_EQ(kTestSkinId, list[1]->skinID);
    EXPECT_FALSE(list[1]->isDefault);
    EXPECT_FALSE(list[1]->isBuiltIn);
    // The name comes from theme_name_en_us, which writePackage sets to the id followed by " name".
    EXPECT_EQ(std::string(kTestSkinId) + " name", list[1]->name);
    EXPECT_NE(nullptr, list[1]->skinIcon);
    EXPECT_EQ(5300, list[1]->version);
    changeSkin(kTestSkinId);
    // Even with the downloaded skin in force, the fallback package remains the one in the bundle.
    EXPECT_EQ(bundle_ + "/Skin/default", m.defaultResource()->rootDir());
    // A description without an id is no package; plain files in the folder are ignored.
    EXPECT_TRUE(platform::Files::writeFileAtomically(platform::Files::documentsDirectory() + "/Skin/skinsInfo.plist",
                                                     std::string("x")));
    // The empty id is what disqualifies this package. The count of 2 below is the default package
    // and the blue one.
    writePackage(platform::Files::documentsDirectory() + "/Skin/noid", "", false, false, 5300, {}, {}, {});
    m.loadAllSkinInfoList();
    EXPECT_EQ(2u, m.allSkinInfoList().size());
    // Nor can a download take the default package's id.
    writePackage(platform::Files::documentsDirectory() + "/Skin/fake", DEFAULT_SKIN_ID, true, true, 9999,
                 {{"base_color", "0x0000FF"}}, {}, {});
    // changeSkin reloads the list, so the new package is seen. Its version 9999 gives it no
    // precedence: the count stays at 2 and base_color is still the bundle's red, not the 0x0000FF
    // of the download.
    changeSkin(DEFAULT_SKIN_ID);
    EXPECT_EQ(2u, m.allSkinInfoList().size());
    EXPECT_EQ(nullptr, m.skinResource());
    expectColor(m.getUIColorFromNumberString(std::string("base_color")), 1, 0, 0, 1);
}

// Style names may refer to each other in a ring, such as cycle_a_color to cycle_b_color and back,
// and a palette entry may name itself, as zv_color_loop does. Each lookup must end and answer as
// it does for a missing name.
TEST_F(SkinTest, CyclesReadAsMissing) {
    auto& m = ZVDialerResourceManager::sharedManager();
    EXPECT_EQ(Color::clearColor(), m.getUIColorFromNumberString(std::string("cycle_a_color")));
    EXPECT_FALSE(m.getPropertyDicByStyle("cycle_a_style"));
    EXPECT_EQ(Color::clearColor(), m.getUIColorFromNumberString(std::string("zv_color_loop")));
    EXPECT_FALSE(m.getResourceByStyle("cycle_a_color").color->alpha > 0);
    // The default-package lookup has its own answer for a missing colour, opaque black, and gives
    // it for a ring as well.
    expectColor(m.getUIColorInDefaultPackageByNumberString(std::string("cycle_a_color")), 0, 0, 0, 1);
    tag_TinyColor tiny = m.getTinyColorForStyle("cycle_a_color");
    EXPECT_FLOAT_EQ(1, tiny.alpha);  // parsed as 0: opaque black
    EXPECT_FLOAT_EQ(0, tiny.red);
    // A colour number that also reads as an image name ends, whichever door it enters by.
    m.setCodeProperty("numbered_color", Value("0x1@2x.png"));
    // Nothing is compared here: the test passes if every call returns. The text goes in once
    // directly and once through the style that holds it.
    for (const char* text : {"0x1@2x.png", "numbered_color"}) {
        SCOPED_TRACE(text);
        m.getUIColorFromNumberString(std::string(text));
        m.getUIColorInDefaultPackageByNumberString(std::string(text));
        m.getImageByName(text);
        m.getResourceByStyle(text, true);
    }
}

TEST_F(SkinTest, ImageNamesStayInsideThePackage) {
    installDownloadedSkin();
    changeSkin(kTestSkinId);
    auto& m = ZVDialerResourceManager::sharedManager();
    for (const char* name : {"../secret@2x.png", "../blue/a@2x.png", "x/../a@2x.png", "/etc/a@2x.png", "..@2x.png"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(nullptr, m.getImageByName(name));
        EXPECT_EQ(nullptr, m.getImageInDefaultPackageByName(name));
    }
    // Checks the path building on its own, without the manager: a refused name gives no path, a
    // plain one gives the file below imageDir.
    ZVDialerResource r(platform::Files::documentsDirectory() + "/Skin/blue");
    EXPECT_FALSE(r.imageResourceFullPath("../secret@2x.png"));
    EXPECT_EQ(r.imageDir() + "/a@2x.png", r.imageResourceFullPath("a@2x.png"));
}

// One skin change must update the status bar, redraw the contact photo and post N_SKIN_DID_CHANGE
// a single time. The style statusBar_isDefaultStyle decides the bar: "1" in the default package
// gives the default style, "0" in the skin gives light content.
TEST_F(SkinTest, SkinChangeUpdatesStatusBarPhotoAndPostsOnce) {
    installDownloadedSkin();
    auto& m = ZVDialerResourceManager::sharedManager();
    auto& app = platform::Application::sharedApplication();
    EXPECT_EQ(platform::StatusBarStyle::Default, app.statusBarStyle());  // "1" in the default package
    ImageCacheModel::getShareInstance().setPhotoLoader(nullptr);
    // Kept until after the change, so the later comparison of pointers is between two live images.
    auto before = ImageCacheModel::getShareInstance().getContactPhoto();
    ASSERT_NE(nullptr, before);
    EXPECT_EQ((platform::Size{160, 160}), before->size());

    int posts = 0;
    auto token = platform::NotificationCenter::defaultCenter().addObserver(
        nullptr, N_SKIN_DID_CHANGE, nullptr, [&](const platform::Notification&) { ++posts; });
    changeSkin(kTestSkinId);
    // The observer writes to the local variable posts by reference, so it must be gone before the
    // test returns. Removing it here also keeps the later change back to the default skin out of
    // the count.
    platform::NotificationCenter::defaultCenter().removeObserverToken(token);
    EXPECT_EQ(1, posts);
    EXPECT_EQ(platform::StatusBarStyle::LightContent, app.statusBarStyle());
    auto after = ImageCacheModel::getShareInstance().getContactPhoto();
    ASSERT_NE(nullptr, after);
    EXPECT_NE(before, after);
    // The skin's colour 0 is green; this package has no placeholder image to draw over it.
    EXPECT_EQ(0xff00ff00u, after->pixelAt(0, 0));

    // Below system version 7 the bar is always light.
    changeSkin(DEFAULT_SKIN_ID);
    EXPECT_EQ(platform::StatusBarStyle::Default, app.statusBarStyle());
    platform::Device::setSystemVersion("6.1.3");
    // Applies the status bar style again without a skin change. The default package still says
    // "1", but the system version now overrides it.
    m.makeSureStatusBarChanged();
    EXPECT_EQ(platform::StatusBarStyle::LightContent, app.statusBarStyle());
}

// getCachedImageByName returns the same image object for the same name until a skin change empties
// the cache. A null or unknown name gives no image.
TEST_F(SkinTest, CachedImagesLastUntilTheNextChange) {
    auto& m = ZVDialerResourceManager::sharedManager();
    auto first = m.getCachedImageByName(std::string("a@2x.png"));
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first, m.getCachedImageByName(std::string("a@2x.png")));
    EXPECT_EQ(nullptr, m.getCachedImageByName(std::nullopt));
    EXPECT_EQ(nullptr, m.getCachedImageByName(std::string("missing@2x.png")));
    // Choosing the skin that is already in force counts as a change and empties the cache too.
    changeSkin(DEFAULT_SKIN_ID);
    // first still holds the old image, so a new one cannot have the same address and the
    // comparison is reliable.
    EXPECT_NE(first, m.getCachedImageByName(std::string("a@2x.png")));
}

// Skin images are decoded once and shared; a package replaced in place or a skin change
// shows the new file, never the picture decoded before.
TEST_F(SkinTest, DecodedImagesAreSharedUntilTheFileOrSkinChanges) {
    installDownloadedSkin();
    changeSkin(kTestSkinId);
    auto& m = ZVDialerResourceManager::sharedManager();
    auto first = m.getImageByName("b@2x.png");
    EXPECT_EQ(0xff0000ffu, firstPixel(first));
    // Compares pointers: the second lookup must return the same decoded image, not an equal copy.
    EXPECT_EQ(first, m.getImageByName("b@2x.png"));

    // A new version of the package written over the old one: a larger green picture.
    platform::ImageContext::begin({8, 8}, false, 2);
    platform::GraphicsContext::current()->setFillColor(green());
    platform::GraphicsContext::current()->fillRect({0, 0, 8, 8});
    auto replacement = platform::ImageContext::imageFromCurrentContext();
    platform::ImageContext::end();
    ASSERT_TRUE(replacement->writePNG(platform::Files::documentsDirectory() + "/Skin/blue/images/b@2x.png"));
    // No skin change or reset comes between the write and this lookup, so the lookup itself has to
    // notice that the file is different.
    auto updated = m.getImageByName("b@2x.png");
    EXPECT_EQ(0xff00ff00u, firstPixel(updated));
    ASSERT_NE(nullptr, updated);
    EXPECT_EQ(8, updated->size().width);

    // Switching skins shows each skin's own file.
    changeSkin(DEFAULT_SKIN_ID);
    EXPECT_EQ(0xffff0000u, firstPixel(m.getImageByName("b@2x.png")));
    changeSkin(kTestSkinId);
    EXPECT_EQ(0xff00ff00u, firstPixel(m.getImageByName("b@2x.png")));
}

// Unlike the other tests, this one reads the real resources from the source tree. It fails when a
// style, colour or image that it names is removed there.
TEST_F(SkinTest, BuiltInDefaultPackageHasThePalette) {
    platform::Device::setResourcesDirectory(std::string(DIALER_SOURCE_DIR) + "/resources");
    // The manager must be created after the resources directory has changed, so that it reads this
    // package and not the fixture's.
    ZVDialerResourceManager::resetSharedManager();
    auto& m = ZVDialerResourceManager::sharedManager();
    // An exact count: adding or removing a palette entry in the resources means changing this
    // number.
    EXPECT_EQ(42u, m.zvColorDic().size());
    EXPECT_NE(nullptr, m.getImageByName("common_photo_contact_big@2x.png"));
    for (const char* style :
         {"defaultUILabel_style", "defaultHeaderView_style", "default_backButton_style",
          "UITableView_withBackground_style", "defaultZVHeaderButton_style", "defaultUITableView_style"}) {
        SCOPED_TRACE(style);
        EXPECT_TRUE(m.getPropertyDicByStyle(style));
    }
    for (const char* style : {"defaultBackground_color", "defaultCellMainText_color", "defaultText_color",
                              "defaultCellBackground_color", "defaultTextGray_color", "defaultCellSelected_color",
                              "defaultCellDetailText_color", "person_default_image_5_color"}) {
        SCOPED_TRACE(style);
        auto c = m.getResourceByStyle(style).color;
        ASSERT_TRUE(c);
        // A style whose value leads nowhere can still yield a clear colour, so having a colour is
        // not enough: it must also be visible.
        EXPECT_GT(c->alpha, 0);
    }
}

// The package is installed after the manager exists, so finding its id shows that the worker's
// call really rebuilt the list. A rebuild that waited for the main thread would hang in join.
TEST_F(SkinTest, SkinListRebuildsOnTheCallingThread) {
    auto& m = ZVDialerResourceManager::sharedManager();
    installDownloadedSkin();
    // The main thread waits for the worker without running its loop: the rebuild must not
    // need the main thread.
    std::thread worker([&] { m.loadAllSkinInfoList(); });
    worker.join();
    EXPECT_TRUE(m.isSkinExisting(kTestSkinId));
}

// The manager notes each name it fails to find, and takeMisses returns the notes and clears them.
// A name that fails repeatedly is noted once, and the order is that of the first failures.
TEST_F(SkinTest, LookupsThatMissAreReportedOnce) {
    auto& m = ZVDialerResourceManager::sharedManager();
    // Drops whatever was noted before this point, so the checks below see the test's own lookups
    // alone.
    m.takeMisses();
    // Found: nothing to report.
    m.getUIColorFromNumberString(std::string("alias_color"));
    EXPECT_TRUE(m.getPropertyDicByStyle("alias_style"));
    m.getImageByName("a@2x.png");
    m.getResourceByStyle("icon_image");
    EXPECT_TRUE(m.takeMisses().empty());

    m.getUIColorFromNumberString(std::string("missing_color"));
    m.getUIColorFromNumberString(std::string("missing_color"));
    EXPECT_FALSE(m.getPropertyDicByStyle("missing_style"));
    EXPECT_FALSE(m.getPropertyDicByStyle("cycle_a_style"));  // a cycle reads as missing
    m.getImageByName("missing@2x.png");
    m.getResourceByStyle("missing_image");
    // The prefix follows the kind of lookup, not the ending of the name: missing_image was asked
    // for as a style. The ring is noted under cycle_a_style, the name the caller used, and
    // missing_color appears once despite two lookups.
    const std::vector<std::string> expected{"colour missing_color", "style missing_style", "style cycle_a_style",
                                            "image missing@2x.png", "style missing_image"};
    EXPECT_EQ(expected, m.takeMisses());
    EXPECT_TRUE(m.takeMisses().empty());
}
