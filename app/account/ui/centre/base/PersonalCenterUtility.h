#pragma once
// The personal centre's helpers, class operations only:
// - the four built-in avatars a profile names by id (PERSON_PROFILE_URL with
//   PERSON_PROFILE_TYPE 0), their order and their skin images, with the default head for
//   anything else;
// - the market activity: the presentation library's toast of the market slot and the
//   pictures of its downloaded package.
//
// The package is a folder under the documents folder, named by the toast's download path
// without its extension. Its root is the first entry of its sorted listing that is not
// hidden (a leading ".") and not "__MACOSX"; the root holds an image whose name contains
// "banner", a folder whose name contains "inner" (the head's icon frames) and one whose
// name contains "outter" (the entry icon's frames). A frame folder holds pictures named
// by their number from 1 ("1.png", "2.jpg"...). Package paths come from downloaded
// configuration: one that could leave the documents folder (absolute, "..", a link on the
// way) gives nothing, and links inside the package are not followed. Main thread.
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class Image;
}
class PresentToast;

class PersonalCenterUtility {
public:
    using ImagePtr = std::shared_ptr<platform::Image>;
    using ImageList = std::vector<ImagePtr>;

    // The user's avatar: the image of the stored avatar id when the stored photo type is
    // 0, otherwise (and for an id not in the table) the default head.
    static ImagePtr getHeadViewUIImage();
    static ImagePtr getHeadViewPhotoWithName(const std::optional<std::string>& avatarId);
    // 0 to 3, or -1 for anything else.
    static int getHeadViewPhotoIndex(const std::optional<std::string>& avatarId);
    // Any index other than 0 to 3 gives the first avatar, "person_pebble".
    static std::string getHeadViewPhotoNameFromIndex(int index);
    // The skin image name of an avatar id ("personal_center_icon_0@2x.png" for the default).
    static std::string imageNameForAvatar(const std::optional<std::string>& avatarId);

    // Package pictures; the folder is relative to the documents folder. Nothing when the
    // folder, its root or the wanted entry is missing or refused.
    static ImagePtr getMarketBannerImage(const std::string& packageFolder);
    [[nodiscard]] static std::optional<ImageList> getMarketInnerGifArray(const std::string& packageFolder);
    [[nodiscard]] static std::optional<ImageList> getMarketOutterGifArray(const std::string& packageFolder);
    // The frames of the first root entry whose name contains the mark, in the order 1, 2,
    // ... up to the number of pictures found; a number without a picture is skipped.
    [[nodiscard]] static std::optional<ImageList> getMarketGifArrayForTypeStr(const std::string& packageFolder,
                                                                              const std::string& typeStr);

    // The first toast of the market slot ("extension_market") when it may show now:
    // tagged "allUser" or "needLogin", or any other tag for a logged-in user; else null.
    static std::shared_ptr<PresentToast> getPersonalMarketExtensionStaticToast();

    // The package folder of a toast's download path (documents-relative): the path
    // without its extension. When the folder is missing, the archive at the path (copied
    // from the application package when not downloaded) is unpacked into it through the
    // checked zip reader; a refused or damaged archive leaves no folder. Nothing for an
    // empty path or one that could leave the documents folder.
    [[nodiscard]] static std::optional<std::string> installMarketPackage(const std::string& downloadPath);
};
