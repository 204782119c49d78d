/*
 * Turns stored profile values into avatar images, and a downloaded market package into picture
 * lists. A caller takes the toast, passes its download path to installMarketPackage and hands the
 * folder it gets back to one of the picture getters. Those getters share packageRoot, which checks
 * the folder again on each call, so nothing is remembered between calls. Failures come back as
 * null or an empty optional.
 */
#include "app/account/ui/centre/base/PersonalCenterUtility.h"

#include <sys/stat.h>

#include <array>
#include <map>

#include "app/foundation/FileUtils.h"
#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/presentation/PelhamManager.h"
#include "app/presentation/PresentationSystem.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/foundation/Files.h"
#include "platform/ui/Image.h"

using platform::Files;

namespace {

// The position is the avatar's index, and the index plus one is the number in its image name, so
// reordering the ids changes which picture a stored id shows.
constexpr std::array<const char*, 4> kAvatarIds{"person_pebble", "person_maple", "person_comet", "person_otter"};

// The extension of the last component, from its last dot (none for a leading dot).
std::string::size_type extensionDot(const std::string& path) {
    const auto slash = path.rfind('/');
    const auto dot = path.rfind('.');
    const auto nameStart = slash == std::string::npos ? 0 : slash + 1;
    // The dot must lie inside the last component and not start it. "market/spring.zip" has its
    // name at 7 and its dot at 13, so 13 is returned; "v1.2/spring" and ".zip" have none.
    if (dot == std::string::npos || dot <= nameStart) return std::string::npos;
    return dot;
}

// Only the last extension goes: "a.tar.gz" becomes "a.tar". A path without one comes back
// unchanged, which installMarketPackage uses as a test.
std::string withoutExtension(const std::string& path) {
    const auto dot = extensionDot(path);
    return dot == std::string::npos ? path : path.substr(0, dot);
}

// A plain folder or file, never a link.
bool isRealDirectory(const std::string& path) {
    struct stat st {};
    // lstat describes a link itself instead of its target, so a link to a folder fails S_ISDIR. A
    // missing path fails as well.
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
bool isRealFile(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isSkippedRootName(const std::string& name) { return name.empty() || name[0] == '.' || name == "__MACOSX"; }

// The package's root folder: the first entry of the sorted listing that is neither
// hidden nor "__MACOSX", when it is a real folder.
std::optional<std::string> packageRoot(const std::string& packageFolder) {
    auto folder = Files::pathInside(Files::documentsDirectory(), packageFolder);
    if (!folder || !isRealDirectory(*folder)) return std::nullopt;
    for (const auto& name : Files::listDirectory(*folder)) {
        if (isSkippedRootName(name)) continue;
        const std::string root = Files::join(*folder, name);
        // The first name that is not skipped decides: if it is a file or a link, the later entries
        // are not tried.
        if (!isRealDirectory(root)) return std::nullopt;
        return root;
    }
    return std::nullopt;
}

}  // namespace

std::string PersonalCenterUtility::imageNameForAvatar(const std::optional<std::string>& avatarId) {
    const int index = getHeadViewPhotoIndex(avatarId);
    return "personal_center_icon_" + std::to_string(index + 1) + "@2x.png";
}

PersonalCenterUtility::ImagePtr PersonalCenterUtility::getHeadViewPhotoWithName(
    const std::optional<std::string>& avatarId) {
    return ZVDialerResourceManager::getImage(imageNameForAvatar(avatarId));
}

PersonalCenterUtility::ImagePtr PersonalCenterUtility::getHeadViewUIImage() {
    // For any other photo type the stored id is ignored, and the absent id selects the default
    // head.
    if (UserDefaultsCatalogue::read(UserDefaultsCatalogue::kPersonProfileType) != 0)
        return getHeadViewPhotoWithName(std::nullopt);
    return getHeadViewPhotoWithName(UserDefaultsCatalogue::read(UserDefaultsCatalogue::kPersonProfileUrl));
}

int PersonalCenterUtility::getHeadViewPhotoIndex(const std::optional<std::string>& avatarId) {
    if (!avatarId) return -1;
    for (size_t i = 0; i < kAvatarIds.size(); ++i)
        if (*avatarId == kAvatarIds[i]) return static_cast<int>(i);
    return -1;
}

std::string PersonalCenterUtility::getHeadViewPhotoNameFromIndex(int index) {
    if (index < 0 || index >= static_cast<int>(kAvatarIds.size())) return kAvatarIds[0];
    return kAvatarIds[static_cast<size_t>(index)];
}

PersonalCenterUtility::ImagePtr PersonalCenterUtility::getMarketBannerImage(const std::string& packageFolder) {
    auto root = packageRoot(packageFolder);
    if (!root) return nullptr;
    for (const auto& name : Files::listDirectory(*root)) {
        if (name.find("banner") == std::string::npos) continue;
        const std::string path = Files::join(*root, name);
        // The first match settles the result, even when it is not a regular file and a later name
        // would also match.
        return isRealFile(path) ? platform::Image::imageWithContentsOfFile(path) : nullptr;
    }
    return nullptr;
}

std::optional<PersonalCenterUtility::ImageList> PersonalCenterUtility::getMarketInnerGifArray(
    const std::string& packageFolder) {
    return getMarketGifArrayForTypeStr(packageFolder, "inner");
}

std::optional<PersonalCenterUtility::ImageList> PersonalCenterUtility::getMarketOutterGifArray(
    const std::string& packageFolder) {
    return getMarketGifArrayForTypeStr(packageFolder, "outter");
}

std::optional<PersonalCenterUtility::ImageList> PersonalCenterUtility::getMarketGifArrayForTypeStr(
    const std::string& packageFolder, const std::string& typeStr) {
    auto root = packageRoot(packageFolder);
    if (!root) return std::nullopt;
    std::optional<std::string> frames;
    for (const auto& name : Files::listDirectory(*root)) {
        if (name.find(typeStr) == std::string::npos) continue;
        frames = Files::join(*root, name);
        break;
    }
    if (!frames || !isRealDirectory(*frames)) return std::nullopt;
    // Keyed by the name without its extension, so "1.png" and "1.jpg" share the key "1" and the
    // one listed later replaces the other.
    std::map<std::string, std::string> byNumber;
    for (const auto& name : Files::listDirectory(*frames)) {
        if (name.find("png") == std::string::npos && name.find("jpg") == std::string::npos &&
            name.find("jpeg") == std::string::npos)
            continue;
        const std::string path = Files::join(*frames, name);
        if (isRealFile(path)) byNumber[withoutExtension(name)] = path;
    }
    ImageList out;
    // Counting looks the numbers up in numeric order, whereas walking the map would put "10"
    // before "2". The limit is the number of entries: with 1, 2 and 4 present, n stops at 3 and
    // the result holds 1 and 2.
    for (size_t n = 1; n <= byNumber.size(); ++n) {
        auto it = byNumber.find(std::to_string(n));
        if (it == byNumber.end()) continue;
        if (auto image = platform::Image::imageWithContentsOfFile(it->second)) out.push_back(std::move(image));
    }
    // A frame folder without usable pictures gives an empty list, which differs from the empty
    // optional for a missing folder.
    return out;
}

std::shared_ptr<PresentToast> PersonalCenterUtility::getPersonalMarketExtensionStaticToast() {
    auto presentation = PelhamManager::sharedPSInstance();
    if (!presentation) return nullptr;
    auto toasts = presentation->getExtensionStaticToastAndKeyName("extension_market");
    if (!toasts || toasts->empty() || !toasts->front()) return nullptr;
    auto toast = toasts->front();
    // A toast without a tag is treated like one with an unknown tag and needs a logged-in user.
    const std::string tag = toast->tag.value_or("");
    if (tag == "allUser" || tag == "needLogin") return toast;
    return UserDefaultsCatalogue::read(UserDefaultsCatalogue::kZuviUserHasLogin) ? toast : nullptr;
}

std::optional<std::string> PersonalCenterUtility::installMarketPackage(const std::string& downloadPath) {
    if (downloadPath.empty()) return std::nullopt;
    const std::string folder = withoutExtension(downloadPath);
    const std::string documents = Files::documentsDirectory();
    // Both the archive and the folder to be written must resolve inside the documents folder
    // before any file is touched.
    auto archive = Files::pathInside(documents, downloadPath);
    auto target = Files::pathInside(documents, folder);
    if (!archive || !target) return std::nullopt;
    // A path without an extension names the unpacked folder itself.
    if (folder != downloadPath && !FileUtils::checkFileExist(folder)) {
        // The path is tried in the documents folder first; copying is the fallback for an archive
        // that was not downloaded.
        if (!FileUtils::checkFileExist(downloadPath)) FileUtils::copyFile(downloadPath);
        // Unpacked into a staging folder and moved into place whole; a refused archive
        // leaves no folder.
        (void)FileUtils::unzipFileToFile(*archive, *target);  // the checks below find what is missing
    }
    // Returned relative to the documents folder, the form packageRoot expects, and also when
    // unpacking failed; packageRoot then finds no folder and gives nothing.
    return folder;
}
