/*
 * Checks the pictures that stand in for a person without a photo, and the scaling of the photo
 * where there is one. The background colour follows from the person id, and either a letter or a
 * placeholder goes on top. The tests tell these apart by sampling one pixel near the corner for
 * the colour and by comparing PNG bytes for the whole picture. The last test switches the skin,
 * after which the same id must give another colour.
 */
#include "app/contacts/ContactCacheDataModel.h"
#include "app/contacts/Person.h"
#include "app/contacts/PersonDBA.h"
#include "ContactFixture.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyList.h"
#include "platform/ui/Color.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"

namespace {

using PhotoAvatarTest = ContactTest;
using platform::Value;

// Packed as alpha, red, green, blue, the layout in which pixelAt returns a pixel.
constexpr uint32_t kColor0 = 0xFF2196F3;  // the default skin's person colours 0 and 1
constexpr uint32_t kColor1 = 0xFF43A047;

// Samples the background, clear of the letter or placeholder. A null image gives 0, which differs
// from the opaque colours expected here.
uint32_t corner(const std::shared_ptr<platform::Image>& image) { return image ? image->pixelAt(2, 2) : 0; }

// Two null images do not count as the same.
bool samePixels(const std::shared_ptr<platform::Image>& a, const std::shared_ptr<platform::Image>& b) {
    return a && b && a->pngData() == b->pngData();
}

TEST_F(PhotoAvatarTest, ColourFollowsThePersonId) {
    // Positive ids go round six colours: 12 % 6 is 0, 7 % 6 is 1, 11 % 6 is 5. Negative ids take
    // colour 0; in C++ -7 % 6 is -1, which could not serve as an index.
    struct Case {
        int32_t id;
        int color;
    } cases[] = {{6, 0}, {12, 0}, {7, 1}, {11, 5}, {0, 0}, {-1, 0}, {-7, 0}};
    for (const auto& c : cases) EXPECT_EQ(c.color, PersonDBA::colorIndexForPersonID(c.id)) << c.id;

    auto six = PersonDBA::getDefaultImageWithoutNameByPersonID(6);
    ASSERT_TRUE(six);
    EXPECT_EQ(160, six->pixelWidth());
    EXPECT_EQ(160, six->pixelHeight());
    EXPECT_EQ(kColor0, corner(six));
    EXPECT_EQ(kColor0, corner(PersonDBA::getDefaultImageWithoutNameByPersonID(12)));
    EXPECT_EQ(kColor1, corner(PersonDBA::getDefaultImageWithoutNameByPersonID(7)));
    EXPECT_EQ(kColor1, corner(PersonDBA::getFavImageWithoutNameByPersonID(7)));
    EXPECT_EQ(kColor0, corner(PersonDBA::getDefaultImageWithoutNameByPersonID(-5)));
    EXPECT_TRUE(samePixels(PersonDBA::getDefaultColorImageWithoutPersonID(), six));
    // The favourites placeholder is another picture.
    EXPECT_FALSE(samePixels(PersonDBA::getFavImageWithoutNameByPersonID(6), six));
}

TEST_F(PhotoAvatarTest, LetterOrPlaceholder) {
    const ab::RecordID chinese = addNamed("张三");
    const ab::RecordID latin = addNamed("lily");
    const ab::RecordID digitsOnly = addNamed("", {{ab::kPhoneMobileLabel, Value("013800138000")}});
    const ab::RecordID empty = addNamed("");
    // Made for the same id, so the background matches and a difference can only come from what is
    // drawn on it.
    auto placeholder = [](int32_t id) { return PersonDBA::getDefaultImageWithoutNameByPersonID(id); };
    EXPECT_TRUE(samePixels(placeholder(chinese), PersonDBA::getDefaultImageByPersonID(chinese)));
    EXPECT_TRUE(samePixels(placeholder(empty), PersonDBA::getDefaultImageByPersonID(empty)));
    EXPECT_TRUE(samePixels(placeholder(424242), PersonDBA::getDefaultImageByPersonID(424242)));
    auto letter = PersonDBA::getDefaultImageByPersonID(latin);
    EXPECT_FALSE(samePixels(placeholder(latin), letter));
    EXPECT_EQ(corner(placeholder(latin)), corner(letter));
    // Without a name, a phone number is enough to get something other than the placeholder; the
    // person with neither gets the placeholder, as does the unknown id.
    EXPECT_FALSE(samePixels(placeholder(digitsOnly), PersonDBA::getDefaultImageByPersonID(digitsOnly)));
}

TEST_F(PhotoAvatarTest, PhotosAreStretchedTo160) {
    // 640 by 480: a green band over the left 160 pixels, blue elsewhere.
    platform::ImageContext::begin({640, 480}, true, 1);
    // Blue has to fill the whole area first; painted second it would cover the band.
    auto* ctx = platform::GraphicsContext::current();
    ctx->setFillColor(platform::Color::blueColor());
    ctx->fillRect({0, 0, 640, 480});
    ctx->setFillColor(platform::Color::greenColor());
    ctx->fillRect({0, 0, 160, 480});
    auto photo = platform::ImageContext::imageFromCurrentContext();
    platform::ImageContext::end();
    const auto png = photo->pngData();

    const ab::RecordID id = addPerson([&](ab::Person& p) {
        p.setText(ab::kPersonFirstNameProperty, "Ann");
        p.setImageData(png);
    });
    auto image = Person::getImageByRecordID(id);
    ASSERT_TRUE(image);
    EXPECT_EQ(160, image->pixelWidth());
    EXPECT_EQ(160, image->pixelHeight());
    // Stretched: the band keeps a quarter of the width (a centred crop would keep 27 pixels).
    EXPECT_EQ(0xFF00FF00u, image->pixelAt(35, 80));
    // The band ends at 160 * 160 / 640 = 40, so the samples at 35 and 45 stay five pixels clear of
    // any blending at the edge. After a centred crop, 35 would already be blue.
    EXPECT_EQ(0xFF0000FFu, image->pixelAt(45, 80));

    EXPECT_EQ(nullptr, Person::getImageByRecordID(addNamed("NoPhoto")));
    EXPECT_EQ(nullptr, Person::getImageByRecordID(424242));
    // The cache record loads it lazily.
    ContactCacheDataModel contact;
    contact.personID = id;
    EXPECT_TRUE(contact.image());
}

TEST_F(PhotoAvatarTest, ASkinChangeChangesTheColour) {
    // The skin's files must be on disk before loadAllSkinInfoList runs, and the id in info.plist
    // is the one later passed to setSkinTheme.
    const std::string dir = platform::Files::documentsDirectory() + "/Skin/green";
    platform::Files::createDirectories(dir + "/styles");
    platform::Files::createDirectories(dir + "/images");
    ASSERT_TRUE(platform::PropertyList::writeFile(
        dir + "/info.plist",
        Value(Value::Dictionary{
            {"id", Value("test.skin.green")}, {"theme_name_en_us", Value("Green")}, {"version", Value(5300)}})));
    // The 1 in the key is the colour index, which person 7 has. Index 0 is left out, so person 6
    // keeps the default colour.
    ASSERT_TRUE(platform::PropertyList::writeFile(
        dir + "/styles/style.plist", Value(Value::Dictionary{{"person_default_image_1_color", Value("0x00FF00")}})));
    // Drawn once under the default skin, so the check after the switch also shows that the earlier
    // picture is not handed out again.
    EXPECT_EQ(kColor1, corner(PersonDBA::getDefaultImageWithoutNameByPersonID(7)));
    auto& manager = ZVDialerResourceManager::sharedManager();
    manager.loadAllSkinInfoList();
    manager.setSkinTheme("test.skin.green");
    platform::NotificationCenter::defaultCenter().post(N_SKIN_SHOULD_CHANGE);
    EXPECT_EQ(0xFF00FF00u, corner(PersonDBA::getDefaultImageWithoutNameByPersonID(7)));
    EXPECT_EQ(kColor0, corner(PersonDBA::getDefaultImageWithoutNameByPersonID(6)));
}

}  // namespace
