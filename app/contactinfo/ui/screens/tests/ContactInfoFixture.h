/*
 * Prepares and clears the surroundings of a contact page test: the address book, its permission,
 * the time zone, the language and a small skin written to disk. SetUp runs the call log fixture
 * first, since the paths used here come from it, then resets the address book, writes the skin's
 * files and finally drops the shared resource manager so that it is built from them. TearDown
 * drops the same shared objects before the base fixture cleans up. The static helpers write and
 * recognise test pictures and compute local midnights.
 */
#pragma once
// A device with a Chinese SIM, a granted address book, an empty call history, the fake
// clock in a fixed zone and a skin of known person colours and pictures. Header-only, for
// the contact pages' tests.
#include "app/foundation/BuildInfo.h"
#include <gtest/gtest.h>

#include "app/calllog/tests/CallLogFixture.h"
#include "app/contacts/ZVAddressBookWrapper.h"
#include "app/contacts/testing/OutsidePeople.h"
#include "app/foundation/UserDefaultsManager.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/addressbook/AddressBook.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/PropertyList.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"

namespace ab = platform::ab;

// A derived fixture that overrides SetUp or TearDown has to call these as well: SetUp before its
// own steps, TearDown after them.
class ContactInfoTest : public CallLogTest, protected OutsidePeople {
protected:
    using Dict = platform::Value::Dictionary;
    // The device's zone and the default zone of midnight() are the same constant, so dates
    // computed by a test agree with those the pages show.
    static constexpr const char* kZone = "Asia/Shanghai";

    void SetUp() override {
        // Read before the base set-up, because the copy below goes from this directory to the
        // test's own packageDir_.
        const std::string generated = platform::Device::packageDataDirectory();  // the build's data
        CallLogTest::SetUp();
        // The build's attribution data, so that numbers have locations.
        EXPECT_TRUE(platform::Files::copyFile(generated + "/numberAttr.img", packageDir_ + "/numberAttr.img"));
        setup();
        platform::Device::setTimeZoneName(kZone);
        platform::Device::setPreferredLanguages({"en"});
        // The wrapper is reset together with the device's address book, so that it does not keep
        // one from an earlier test.
        ZVAddressBookWrapper::resetForTesting();
        ab::AddressBookDevice::reset();
        // Granted after the reset, so that the reset cannot undo it.
        ab::AddressBookDevice::setAuthorizationStatus(ab::AuthorizationStatus::Authorized);
        UserDefaultsManager::setObjectForKey(platform::Value(true), "CONTACT_ACCESSIBILITY");

        const std::string skin = home_ + "/bundle/Skin/default";
        platform::Device::setResourcesDirectory(home_ + "/bundle");
        platform::Files::createDirectories(skin + "/styles");
        platform::Files::createDirectories(skin + "/images");
        Dict info{{"id", DEFAULT_SKIN_ID}, {"theme_name_en_us", "default"},           {"default", true},
                  {"builtIn", true},       {"version", BuildInfo::kBuildNumberValue}, {"icon", "a@2x.png"}};
        ASSERT_TRUE(platform::PropertyList::writeFile(skin + "/info.plist", platform::Value(info)));
        writeImage(skin + "/images/a@2x.png", platform::Color::redColor());
        writeImage(skin + "/images/personal_detail_default_photo@2x.png", platform::Color::blueColor());
        writeImage(skin + "/images/white_navigation_back_icon@2x.png", platform::Color::whiteColor());
        Dict styles{{"KnownContactInforViewController_style", Dict{{"backgroundColor", "0x101010"}}}};
        // The decimal index is joined to the text, so the six colours run from 0x000010 to
        // 0x000015; index 3 gives 0x000013. Each one differs, which lets a test tell which default
        // colour a person got.
        for (int i = 0; i < 6; ++i)
            styles["person_default_image_" + std::to_string(i) + "_color"] = "0x0000" + std::to_string(10 + i);
        ASSERT_TRUE(platform::PropertyList::writeFile(skin + "/styles/style.plist", platform::Value(styles)));
        Dict palette;
        // Every listed colour becomes the same grey; the green in the list is overwritten right
        // after the loop, so a test can tell it from the others.
        for (const char* name :
             {"zv_color_grey_50", "zv_color_grey_150", "zv_color_grey_300", "zv_color_grey_400", "zv_color_grey_800",
              "zv_color_green_500", "zv_color_black_transparency_50", "zv_color_black_transparency_100",
              "zv_color_black_transparency_400", "zv_color_white_transparency_200", "zv_color_white_transparency_700"})
            palette[name] = "0x808080";
        palette["zv_color_green_500"] = "0x00FF00";
        ASSERT_TRUE(platform::PropertyList::writeFile(skin + "/styles/color.plist", platform::Value(palette)));
        // Comes last, when all files of the skin exist; a manager built earlier would not know
        // these colours and pictures.
        ZVDialerResourceManager::resetSharedManager();
    }
    void TearDown() override {
        ZVAddressBookWrapper::resetForTesting();
        ab::AddressBookDevice::reset();
        ZVDialerResourceManager::resetSharedManager();
        CallLogTest::TearDown();
    }

    // Draws 4 by 4 points at scale 2, an 8 by 8 pixel file that fits the "@2x" names. A failed
    // write ends only this helper: the test is marked as failed, but SetUp goes on.
    static void writeImage(const std::string& path, const platform::Color& colour) {
        platform::ImageContext::begin({4, 4}, false, 2);
        platform::GraphicsContext::current()->setFillColor(colour);
        platform::GraphicsContext::current()->fillRect({0, 0, 4, 4});
        auto image = platform::ImageContext::imageFromCurrentContext();
        platform::ImageContext::end();
        ASSERT_TRUE(image->writePNG(path));
    }

    // The skin's default photo (drawn blue).
    static bool isDefaultPhoto(const std::shared_ptr<platform::Image>& image) {
        // The pixel reads as alpha, red, green, blue, so 0xFF0000FF is opaque blue. No image
        // counts as not the default photo.
        return image && image->pixelAt(0, 0) == 0xFF0000FFu;
    }

    // Local midnight of that date in the test zone.
    static int64_t midnight(int year, int month, int day, const std::string& zone = kZone) {
        // The time fields are left unset. The zone is dereferenced unchecked, so the name must be
        // one the platform knows.
        platform::DateComponents c;
        c.year = year;
        c.month = month;
        c.day = day;
        return static_cast<int64_t>(platform::Calendar::dateFromComponents(c, *platform::TimeZone::named(zone)));
    }
};
