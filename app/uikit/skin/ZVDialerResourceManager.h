#pragma once
// The skin engine's one shared service: lists the installed skin packages, remembers the
// chosen skin, resolves style names to values, colours, images and fonts (current skin,
// then the default package, then styles registered by code), caches what it builds, sets
// the status-bar style and carries out a skin change.
//
// Downloaded packages are outside data: "_style" and "_color" chains stop after
// kMaxStyleDepth steps (a cycle reads as missing), only packages that come with the
// application can be the default or built in, and image names stay inside their
// package's images folder. Lookups may come from any thread; one lock guards the state.
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/foundation/Value.h"
#include "app/foundation/UserDefaultsCatalogue.h"
#include "platform/ui/Color.h"
#include "platform/base/Mutex.h"

namespace platform {
class Font;
class Image;
class View;
}  // namespace platform

class ZVDialerResource;
class ZVSkinInfo;

inline constexpr const char* N_SKIN_SHOULD_CHANGE = "N_SKIN_SHOULD_CHANGE";
inline constexpr const char* N_SKIN_DID_CHANGE = "N_SKIN_DID_CHANGE";
inline constexpr const UserDefaultsKeyText& APP_CURRENT_SKIN_ID = UserDefaultsCatalogue::kAppCurrentSkinId;
inline constexpr const char* DEFAULT_SKIN_ID = "fennick.dialer.iphone.public.skin.default";

// A colour as four components in this order.
struct tag_TinyColor {
    float red = 0, green = 0, blue = 0, alpha = 0;
};

// What a style name resolves to: a colour, an image, or nothing.
struct ZVSkinResource {
    std::optional<platform::Color> color;
    std::shared_ptr<platform::Image> image;
    explicit operator bool() const { return color.has_value() || image != nullptr; }
};

class ZVDialerResourceManager {
public:
    // Packages below this version count as expired.
    static constexpr long long kMinimumSkinVersion = 5200;
    // Longest chain of style names followed before a lookup gives up.
    static constexpr int kMaxStyleDepth = 16;

    static ZVDialerResourceManager& sharedManager();
    // Forgets the shared manager (tests and the simulator, after the device folders change);
    // the next use creates it anew.
    static void resetSharedManager();
    ~ZVDialerResourceManager();

    // Raw style values: a string, dictionary or number; null when missing.
    platform::Value getResourceNameByStyle(const std::string& name);
    platform::Value getResourceNameInDefaultPackageByStyle(const std::string& name);
    [[nodiscard]] std::optional<platform::Value::Dictionary> getPropertyDicByStyle(const std::string& name);
    // The string under key in a style's dictionary; nothing when missing or not a string.
    static std::optional<std::string> styleString(const platform::Value::Dictionary& dict, const std::string& key);

    ZVSkinResource getResourceByStyle(const std::string& name, bool needCache);
    ZVSkinResource getResourceByStyle(const std::string& name) { return getResourceByStyle(name, false); }
    // The colour of a style of the shared manager; nothing for a missing style or an image.
    [[nodiscard]] static std::optional<platform::Color> getColorForStyle(const std::string& name);
    static ZVSkinResource getResource(const std::string& name);
    static std::shared_ptr<platform::Image> getImage(const std::string& name);

    // A colour string, palette name, colour style name, "clearColor", "grayColor" or image
    // name; the clear colour when nothing is found.
    platform::Color getUIColorFromNumberString(const std::optional<std::string>& text);
    // The same against the default package only (no cache; missing gives opaque black).
    platform::Color getUIColorInDefaultPackageByNumberString(const std::optional<std::string>& text);
    [[nodiscard]] std::optional<std::string> getZVColorByName(const std::string& paletteName);
    tag_TinyColor getTinyColorForStyle(const std::string& name);
    // The system font of the encoded size (n below 100; n modulo 100 above).
    static platform::Font getFontFromNumberString(const std::string& text);

    std::shared_ptr<platform::Image> getImageByName(const std::string& name);
    std::shared_ptr<platform::Image> getCachedImageByName(const std::optional<std::string>& name);
    std::shared_ptr<platform::Image> getImageInDefaultPackageByName(const std::string& name);

    std::string skinTheme();
    void setSkinTheme(const std::string& skinId);
    std::string setSkinThemeToDefault();
    bool isUsingDefaultSkin();
    bool isSkinExisting(const std::string& skinId);
    bool isSkinExpired(const std::string& skinId);

    // Rebuilds the installed list on the calling thread: built-in packages, then downloaded.
    void loadAllSkinInfoList();
    std::vector<std::shared_ptr<ZVSkinInfo>> builtInSkinInfos();
    std::vector<std::shared_ptr<ZVSkinInfo>> downloadedSkinInfos();
    // Packages in the subfolders of a folder, a default one first. `trusted`: the folder
    // comes with the application (see ZVSkinInfo).
    static std::vector<std::shared_ptr<ZVSkinInfo>> loadSkinPacks(const std::string& folder, bool trusted);
    // "Skin" in the documents folder.
    static std::string downloadSkinPath();
    // "Skin" in the application package.
    static std::string builtInSkinPath();

    void updateResource();
    void onNotiSkinShouldChange();
    void makeSureStatusBarChanged();

    // Root views re-skinned at a skin change, newest first (held until removed).
    void addSkinHandlerForView(const std::shared_ptr<platform::View>& view);
    void removeSkinHandlerForView(const platform::View* view);
    std::vector<std::shared_ptr<platform::View>> rootViews();

    // What views asked the skin for and no package has ("style X", "colour X", "image X"),
    // each once, in the order first asked; taking them empties the list. The screen review
    // and the tests read it: on the built screens the default skin has no misses.
    std::vector<std::string> takeMisses();

    ZVDialerResourceManager& resource() { return *this; }
    std::shared_ptr<ZVDialerResource> defaultResource();
    std::shared_ptr<ZVDialerResource> skinResource();
    std::vector<std::shared_ptr<ZVSkinInfo>> allSkinInfoList();
    // Styles registered by code: the last fallback; emptied at every skin change.
    platform::Value::Dictionary codePropertyDic();
    void setCodeProperty(const std::string& name, platform::Value value);
    platform::Value::Dictionary zvColorDic();

private:
    ZVDialerResourceManager();
    void init();
    platform::Value styleValueLocked(const std::string& name) const REQUIRES(mutex_);
    platform::Value defaultStyleValueLocked(const std::string& name) const REQUIRES(mutex_);
    void loadPaletteLocked(const std::string& defaultFolder) REQUIRES(mutex_);
    // The string a chain of "_color" names and palette names ends in; nothing when it breaks.
    std::optional<std::string> resolveColorStringLocked(std::string text, bool defaultOnly) REQUIRES(mutex_);
    std::shared_ptr<platform::Image> imageFromPackages(const std::string& name);
    void noteMiss(const char* kind, const std::string& name);

    mutable platform::RecursiveMutex mutex_;
    std::shared_ptr<ZVDialerResource> defaultResource_ GUARDED_BY(mutex_);
    std::shared_ptr<ZVDialerResource> skinResource_ GUARDED_BY(mutex_);
    std::optional<std::string> skinTheme_ GUARDED_BY(mutex_);
    std::vector<std::shared_ptr<ZVSkinInfo>> skinList_ GUARDED_BY(mutex_);
    platform::Value::Dictionary codeStyles_ GUARDED_BY(mutex_);
    platform::Value::Dictionary palette_ GUARDED_BY(mutex_);
    bool paletteLoaded_ GUARDED_BY(mutex_) = false;
    std::unordered_map<std::string, platform::Color> colorCache_ GUARDED_BY(mutex_);
    std::unordered_map<std::string, std::shared_ptr<platform::Image>> imageCache_ GUARDED_BY(mutex_);
    std::vector<std::shared_ptr<platform::View>> rootViews_ GUARDED_BY(mutex_);
    platform::Mutex missMutex_;
    std::vector<std::string> misses_ GUARDED_BY(missMutex_);
    uint64_t observerToken_ = 0;  // set once in init, before the manager is shared
};
