// The avatars table, the market toast's audience and the market package read from real
// folders and archives, including the refused paths and entries.
#include "app/account/ui/centre/base/PersonalCenterUtility.h"

#include "MarketFixture.h"
#include "app/foundation/UserDefaultsManager.h"
#include "app/presentation/PresentToast.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"

namespace {

using PCU = PersonalCenterUtility;

class PersonalCenterUtilityTest : public MarketTest {
protected:
    // The pixel width of each frame, so that the order shows.
    static std::vector<int> widths(const std::optional<PCU::ImageList>& frames) {
        std::vector<int> out;
        // An absent list and an empty one both come out as an empty vector. A null frame gives -1,
        // so it keeps its place in the order instead of shifting the later widths.
        if (frames)
            for (const auto& f : *frames) out.push_back(f ? f->pixelWidth() : -1);
        return out;
    }
};

TEST_F(PersonalCenterUtilityTest, AvatarTable) {
    const struct {
        int index;
        const char* id;
        const char* image;
    } rows[] = {{0, "person_pebble", "personal_center_icon_1@2x.png"},
                {1, "person_maple", "personal_center_icon_2@2x.png"},
                {2, "person_comet", "personal_center_icon_3@2x.png"},
                {3, "person_otter", "personal_center_icon_4@2x.png"}};
    // Each row is checked in both directions, index to id and id to index, and then on to the
    // picture itself. The picture is compared by its PNG bytes with the one the resource manager
    // gives for the expected file name.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.id);
        EXPECT_EQ(r.id, PCU::getHeadViewPhotoNameFromIndex(r.index));
        EXPECT_EQ(r.index, PCU::getHeadViewPhotoIndex(std::string(r.id)));
        EXPECT_EQ(r.image, PCU::imageNameForAvatar(std::string(r.id)));
        auto image = PCU::getHeadViewPhotoWithName(std::string(r.id));
        ASSERT_TRUE(image);
        EXPECT_TRUE(samePicture(ZVDialerResourceManager::getImage(r.image), image));
    }
    // The two lookups fail differently: an index outside 0 to 3 falls back to the first avatar,
    // while an id that is absent or differs only in case gives -1. Feeding that -1 back therefore
    // yields "person_pebble".
    for (int index : {-1, 4, 7}) EXPECT_EQ("person_pebble", PCU::getHeadViewPhotoNameFromIndex(index));
    EXPECT_EQ(-1, PCU::getHeadViewPhotoIndex(std::nullopt));
    EXPECT_EQ(-1, PCU::getHeadViewPhotoIndex(std::string("Person_pebble")));
    // An unknown id maps to icon 0, which belongs to none of the four avatars above. The next
    // check makes sure that this fallback picture can be loaded.
    EXPECT_EQ("personal_center_icon_0@2x.png", PCU::imageNameForAvatar(std::string("nobody")));
    EXPECT_TRUE(ZVDialerResourceManager::getImage("personal_center_icon_0@2x.png"));
    EXPECT_TRUE(ZVDialerResourceManager::sharedManager().takeMisses().empty());
}

// The steps share one set of stored defaults, so each starts from what the one before left behind.
TEST_F(PersonalCenterUtilityTest, StoredProfileChoosesTheHead) {
    const auto head = [] { return ZVDialerResourceManager::getImage("personal_center_icon_0@2x.png"); };
    EXPECT_TRUE(samePicture(head(), PCU::getHeadViewUIImage()));  // nothing stored
    UserDefaultsManager::setObjectForKey(platform::Value("person_otter"), "PERSON_PROFILE_URL");
    EXPECT_TRUE(
        samePicture(ZVDialerResourceManager::getImage("personal_center_icon_4@2x.png"), PCU::getHeadViewUIImage()));
    EXPECT_FALSE(samePicture(head(), PCU::getHeadViewUIImage()));
    // The avatar name stored above is still a valid one, so it is the type alone that brings the
    // default head back.
    UserDefaultsManager::setIntValueForKey(1, "PERSON_PROFILE_TYPE");  // not a built-in avatar
    EXPECT_TRUE(samePicture(head(), PCU::getHeadViewUIImage()));
    // The type returns to 0 first, so that the next fallback comes from the URL, which is not one
    // of the avatar ids.
    UserDefaultsManager::setIntValueForKey(0, "PERSON_PROFILE_TYPE");
    UserDefaultsManager::setObjectForKey(platform::Value("http://x/photo.png"), "PERSON_PROFILE_URL");
    EXPECT_TRUE(samePicture(head(), PCU::getHeadViewUIImage()));
}

TEST_F(PersonalCenterUtilityTest, PackageFromAnArchive) {
    writeZip(documents("market/spring.zip"), packageEntries());
    offer("allUser", "market/spring.zip");
    auto toast = PCU::getPersonalMarketExtensionStaticToast();
    ASSERT_TRUE(toast);
    auto folder = PCU::installMarketPackage(toast->getDownloadFilePathInner().value_or(""));
    // The result is the archive's path without ".zip", still relative to the documents folder. The
    // readers below take it in that form.
    ASSERT_EQ(std::optional<std::string>("market/spring"), folder);
    auto banner = PCU::getMarketBannerImage(*folder);
    ASSERT_TRUE(banner);
    // The banner is 230 pixels wide and the frames are 4, so a frame picked up by mistake would
    // show here.
    EXPECT_EQ(230, banner->pixelWidth());
    // 3.jpg among the png frames, in number order.
    auto inner = PCU::getMarketInnerGifArray(*folder);
    ASSERT_TRUE(inner);
    EXPECT_EQ(3u, inner->size());
    EXPECT_EQ(2u, PCU::getMarketOutterGifArray(*folder)->size());
    EXPECT_FALSE(PCU::getMarketGifArrayForTypeStr(*folder, "absent"));
    // An installed folder is read as it is: the archive is not unpacked again.
    platform::Files::remove(documents("market/spring/pkg/outter/2.png"));
    // The archive written again holds both outer frames. Unpacking it a second time would restore
    // the removed 2.png and make the count below 2 instead of 1.
    writeZip(documents("market/spring.zip"), packageEntries());
    EXPECT_EQ(folder, PCU::installMarketPackage("market/spring.zip"));
    EXPECT_EQ(1u, PCU::getMarketOutterGifArray(*folder)->size());
}

TEST_F(PersonalCenterUtilityTest, FramesSkipMissingNumbersAndTheRootSkipsHiddenEntries) {
    // The real frames are 7 pixels wide and the one under __MACOSX is 9, so the width tells which
    // folder was taken as the package's root.
    const std::string png = pngBytes(7, 1);
    writeFile(documents("p/.DS_Store"), "x");
    writeFile(documents("p/__MACOSX/pkg/inner/1.png"), pngBytes(9, 1));
    writeFile(documents("p/pkg/inner/2.png"), png);
    writeFile(documents("p/pkg/inner/3.png"), png);
    // The text file must not count as a frame. If it did, the count would be 3, key 3 would fall
    // within it and the widths would be {7, 7}.
    writeFile(documents("p/pkg/inner/notes.txt"), "not a frame");
    // Two pictures, numbers 2 and 3: only key 2 is within the count.
    EXPECT_EQ((std::vector<int>{7}), widths(PCU::getMarketInnerGifArray("p")));
    // No banner in the package; a missing or empty package gives nothing.
    EXPECT_FALSE(PCU::getMarketBannerImage("p"));
    EXPECT_FALSE(PCU::getMarketInnerGifArray("missing"));
    platform::Files::createDirectories(documents("empty"));
    EXPECT_FALSE(PCU::getMarketInnerGifArray("empty"));
    EXPECT_FALSE(PCU::getMarketBannerImage("empty"));
}

TEST_F(PersonalCenterUtilityTest, PathsAndEntriesThatLeaveAreRefused) {
    // A package path that climbs out of the documents folder gives nothing and writes nothing.
    writeZip(home_ + "/outside.zip", packageEntries());
    // The archive just written is a proper package lying beside the documents folder, so it is the
    // path that gets refused, not the contents.
    EXPECT_FALSE(PCU::installMarketPackage("../outside.zip"));
    EXPECT_FALSE(PCU::installMarketPackage("/tmp/outside.zip"));
    EXPECT_FALSE(platform::Files::exists(home_ + "/outside"));
    EXPECT_FALSE(PCU::getMarketBannerImage("../Documents/market"));
    EXPECT_FALSE(PCU::getMarketBannerImage(""));
    EXPECT_FALSE(PCU::installMarketPackage(""));

    // An archive with an entry "../x" unpacks nothing at all.
    auto entries = packageEntries();
    // The bad entry comes after the good ones, so a check made entry by entry while unpacking
    // would already have written the banner and frames. The absence of the whole folder is what
    // shows the difference.
    entries.push_back({"../x", "escaped"});
    writeZip(documents("market/evil.zip"), entries);
    // The folder's name comes back even though nothing was unpacked, so a returned name doesn't
    // prove that the folder exists. The missing contents show only when a reader such as
    // getMarketBannerImage gives nothing.
    EXPECT_EQ(std::optional<std::string>("market/evil"), PCU::installMarketPackage("market/evil.zip"));
    EXPECT_FALSE(platform::Files::exists(documents("market/x")));
    EXPECT_FALSE(platform::Files::exists(documents("market/evil")));
    EXPECT_FALSE(PCU::getMarketBannerImage("market/evil"));

    // Links inside the package are not followed.
    writeFile(home_ + "/secret/inner/1.png", pngBytes());
    platform::Files::createDirectories(documents("linked"));
    // The link's target holds a valid inner/1.png, so only the refusal to follow the link can
    // leave the frame list absent.
    ASSERT_EQ(0, ::symlink((home_ + "/secret").c_str(), documents("linked/pkg").c_str()));
    EXPECT_FALSE(PCU::getMarketInnerGifArray("linked"));
}

TEST_F(PersonalCenterUtilityTest, MarketToastAudience) {
    const struct {
        const char* tag;
        bool loggedOut, loggedIn;
    } rows[] = {{"allUser", true, true}, {"needLogin", true, true}, {"vip", false, true}, {"", false, true}};
    // "allUser" and "needLogin" offer the toast in either login state. Any other tag tried here,
    // the empty one included, needs a logged-in user.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.tag);
        offer(std::string(r.tag));
        // The previous round left the flag set to true, so it has to go before the logged-out case
        // is checked.
        UserDefaultsManager::removeObjectForKey("ZUVI_USER_HAS_LOGIN");
        EXPECT_EQ(r.loggedOut, PCU::getPersonalMarketExtensionStaticToast() != nullptr);
        UserDefaultsManager::setBoolValueForKey(true, "ZUVI_USER_HAS_LOGIN");
        auto toast = PCU::getPersonalMarketExtensionStaticToast();
        EXPECT_EQ(r.loggedIn, toast != nullptr);
        if (toast) EXPECT_EQ("market", toast->toastId);
    }
    // The last round left the user logged in, so the missing toast is due to the rules alone.
    offer(std::nullopt);
    EXPECT_FALSE(PCU::getPersonalMarketExtensionStaticToast());
}

}  // namespace
