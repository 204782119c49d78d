/*
 * Fixture and helpers for tests that need skin packages on disk. SetUp installs a fake clock,
 * points the device at a bundle folder, writes a default package there and resets the shared
 * manager, so that lookups start from those files. A test may then write a downloaded package and
 * call changeSkin to put it in force. The packages give images of the same name different colours,
 * so that one pixel tells where an image came from. TearDown undoes the process-wide state, since
 * the manager, clock and application outlive a single test.
 */
#pragma once
// A device folder with a built-in default package of known contents (in a package folder
// of the test's own) and, on request, a downloaded package in Documents/Skin.
#include "app/foundation/BuildInfo.h"
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "app/uikit/skin/ImageCacheModel.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/dispatch/Clock.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/testing/TempDevice.h"
#include "platform/ui/Application.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"

inline constexpr const char* kTestSkinId = "test.skin.blue";

class SkinTest : public TempDeviceTest {
protected:
    using Dict = platform::Value::Dictionary;

    // The order matters: home_ is needed for bundle_, the package has to be written before a
    // manager reads it, and the reset comes last to drop a manager that may hold another folder's
    // contents.
    void SetUp() override {
        TempDeviceTest::SetUp();
        clock_ = std::make_shared<platform::FakeClock>();
        platform::Clock::install(clock_);
        bundle_ = home_ + "/bundle";
        platform::Device::setResourcesDirectory(bundle_);
        Dict palette{{"zv_color_grey_100", "0xF5F5F5"},
                     {"zv_color_white", "0xFFFFFF"},
                     {"zv_color_blue_500", "0x2196F3"},
                     {"zv_color_loop", "zv_color_loop"},
                     {"zv_color_half", "0x80FF0000"}};
        // Holds chains that end (alias_color, alias_style), rings that do not (the cycle_ names),
        // and one style for each kind of value: number, palette name, image name and dictionary.
        Dict styles{{"base_color", "0x00FF0000"},       {"text_color", "zv_color_grey_100"},
                    {"alias_color", "text_color"},      {"cycle_a_color", "cycle_b_color"},
                    {"cycle_b_color", "cycle_a_color"}, {"cycle_a_style", "cycle_b_style"},
                    {"cycle_b_style", "cycle_a_style"}, {"dict_style", Dict{{"textColor_color", "base_color"}}},
                    {"alias_style", "dict_style"},      {"icon_image", "a@2x.png"},
                    {"tiled_color", "d@2x.png"},        {"person_default_image_0_color", "zv_color_blue_500"},
                    {"statusBar_isDefaultStyle", "1"}};
        // The gaps are deliberate test data: d has no @3x file, and no package has an e image.
        // Tests of the lookup order rely on both.
        writePackage(bundle_ + "/Skin/default", DEFAULT_SKIN_ID, true, true, BuildInfo::kBuildNumberValue, styles,
                     palette,
                     {{"a@2x.png", red()},
                      {"a@3x.png", red()},
                      {"b@2x.png", red()},
                      {"b@3x.png", green()},
                      {"c@2x.png", red()},
                      {"c@3x.png", green()},
                      {"d@2x.png", red()}});
        ZVDialerResourceManager::resetSharedManager();
    }
    void TearDown() override {
        ZVDialerResourceManager::resetSharedManager();
        // The application object is shared by all tests, and a skin change may have left the bar
        // light.
        platform::Application::sharedApplication().setStatusBarStyle(platform::StatusBarStyle::Default);
        platform::Clock::install(nullptr);
        TempDeviceTest::TearDown();
    }

    static platform::Color red() { return platform::Color::redColor(); }
    static platform::Color green() { return platform::Color::greenColor(); }
    static platform::Color blue() { return platform::Color::blueColor(); }
    static platform::Color yellow() { return platform::Color::rgba(1, 1, 0); }

    // A 4 x 4 point image of one colour, at the scale its name gives.
    static void writeImage(const std::string& path, platform::Color color) {
        // Looks for "@3x" in the whole path, so a folder name with it would count as well.
        // Anything else gets scale 2: 4 points become 8 pixels, or 12 pixels at scale 3.
        double scale = path.find("@3x") != std::string::npos ? 3 : 2;
        platform::ImageContext::begin({4, 4}, false, scale);
        auto* ctx = platform::GraphicsContext::current();
        ctx->setFillColor(color);
        ctx->fillRect({0, 0, 4, 4});
        // The image has to be taken before end(), which closes the context it is drawn in.
        auto image = platform::ImageContext::imageFromCurrentContext();
        platform::ImageContext::end();
        // A failed ASSERT leaves this function alone. The test is marked as failed, but the caller
        // carries on.
        ASSERT_TRUE(image->writePNG(path));
    }

    // Lays out a package as info.plist, styles/style.plist, styles/color.plist and an images
    // folder. Writing to an existing folder replaces the files it writes and leaves the others, so
    // images from an earlier call remain.
    static void writePackage(const std::string& dir, const std::string& id, bool isDefault, bool builtIn,
                             long long version, const Dict& styles, const Dict& palette,
                             const std::map<std::string, platform::Color>& images) {
        platform::Files::createDirectories(dir + "/styles");
        platform::Files::createDirectories(dir + "/images");
        Dict info{{"id", id},
                  {"theme_name_en_us", id + " name"},
                  {"default", isDefault},
                  {"builtIn", builtIn},
                  {"version", version},
                  {"icon", "a@2x.png"}};
        ASSERT_TRUE(platform::PropertyList::writeFile(dir + "/info.plist", platform::Value(info)));
        ASSERT_TRUE(platform::PropertyList::writeFile(dir + "/styles/style.plist", platform::Value(styles)));
        // With an empty palette no color.plist is written, and one from an earlier call stays in
        // force.
        if (!palette.empty()) {
            ASSERT_TRUE(platform::PropertyList::writeFile(dir + "/styles/color.plist", platform::Value(palette)));
        }
        for (const auto& [name, color] : images) writeImage(dir + "/images/" + name, color);
    }

    // The downloaded test package; it claims to be the default and built in.
    void installDownloadedSkin(long long version = 5300, Dict styles = {}) {
        // Empty styles mean the usual set, so a caller cannot ask for a package without styles.
        // base_color, the status bar style and the first contact photo colour differ from the
        // default package's on purpose.
        if (styles.empty())
            styles = {{"skinOnly_color", "0x0000FF"},
                      {"base_color", "0x0000FF"},
                      {"statusBar_isDefaultStyle", "0"},
                      {"person_default_image_0_color", "0x00FF00"}};
        // There is no palette, no b@3x and no c or d image, so lookups for these have to reach the
        // default package.
        writePackage(platform::Files::documentsDirectory() + "/Skin/blue", kTestSkinId, true, true, version, styles, {},
                     {{"a@2x.png", blue()}, {"a@3x.png", yellow()}, {"b@2x.png", blue()}});
        // An image outside every package.
        writeImage(platform::Files::documentsDirectory() + "/Skin/secret@2x.png", blue());
    }

    // Chooses a skin the way the skin page does.
    static void changeSkin(const std::string& id) {
        auto& m = ZVDialerResourceManager::sharedManager();
        // The list is rebuilt first so that a package written a moment ago is known. setSkinTheme
        // then records the id, and the notification makes the manager carry out the change.
        m.loadAllSkinInfoList();
        m.setSkinTheme(id);
        platform::NotificationCenter::defaultCenter().post(N_SKIN_SHOULD_CHANGE);
    }

    // Premultiplied ARGB of the image's first pixel.
    static uint32_t firstPixel(const std::shared_ptr<platform::Image>& image) {
        // Returns 0 for a missing image. An opaque pixel has ff in its top byte, such as
        // 0xffff0000 for red, so the two cannot be confused.
        return image ? image->pixelAt(0, 0) : 0;
    }

    // Kept so that a test can reach the same clock that is installed for the process.
    std::shared_ptr<platform::FakeClock> clock_;
    // The resources directory of the simulated device. The default package lies below it in
    // Skin/default.
    std::string bundle_;
};

// Stands outside the fixture so that plain TEST cases can use it too. One step of an 8-bit
// component is 1/255, about 0.0039, so the tolerance of 0.0001 absorbs rounding but still catches
// a difference of one step.
inline void expectColor(const platform::Color& c, double r, double g, double b, double a) {
    EXPECT_NEAR(r, c.red, 1e-4);
    EXPECT_NEAR(g, c.green, 1e-4);
    EXPECT_NEAR(b, c.blue, 1e-4);
    EXPECT_NEAR(a, c.alpha, 1e-4);
}
