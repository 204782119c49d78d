/*
 * Turns style names into colours, images, fonts and raw values, and swaps the tables behind them
 * when the skin changes. A style name is looked up in the package tables, chains of names are
 * followed to a final string, and that string is parsed as a colour or loaded as an image file.
 * updateResource is the hub: it needs the skin list loaded first, picks the packages for the
 * chosen id and drops whatever was built from the previous ones. The skin-change notification runs
 * it, then re-skins the registered root views and announces the result. The state shared by these
 * lookups sits behind the recursive mutex_, so locked methods may call each other, while recorded
 * misses have a lock of their own.
 */
#include "app/uikit/skin/ZVDialerResourceManager.h"

#include <algorithm>
#include <utility>

#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/uikit/FunctionUtility.h"
#include "app/uikit/skin/ImageCacheModel.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/skin/SkinHandler.h"
#include "app/uikit/skin/ZVDialerColor.h"
#include "app/uikit/skin/ZVDialerResource.h"
#include "app/uikit/skin/ZVSkinInfo.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyList.h"
#include "platform/ui/Application.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/View.h"
#include "platform/base/Mutex.h"

using platform::Color;
using platform::Value;

namespace {
bool startsWith(std::string_view s, std::string_view p) { return s.size() >= p.size() && s.substr(0, p.size()) == p; }
bool resourceEndsWith(std::string_view s, std::string_view p) {
    return s.size() >= p.size() && s.substr(s.size() - p.size()) == p;
}
void replaceAll(std::string& s, std::string_view from, std::string_view to) {
    // The search resumes after the inserted text, so a replacement that contains the search text
    // cannot be matched again. `from` must not be empty, because an empty string is found at every
    // position.
    for (size_t pos = s.find(from); pos != std::string::npos; pos = s.find(from, pos + to.size()))
        s.replace(pos, from.size(), to);
}

// Names with this prefix are keys of palette_, not of the style tables, so the lookups below
// branch on it.
constexpr std::string_view kPalettePrefix = "zv_color_";

// Kept for the process, never destroyed: views that outlive them at exit (a page held by
// a static) still remove their skin handlers from the manager as they go.
platform::Mutex& sharedMutex() {
    static auto* mutex = new platform::Mutex();
    return *mutex;
}
std::unique_ptr<ZVDialerResourceManager>& sharedSlot() {
    static auto* slot = new std::unique_ptr<ZVDialerResourceManager>();
    return *slot;
}
}  // namespace

// --- creation ---------------------------------------------------------------------------

ZVDialerResourceManager& ZVDialerResourceManager::sharedManager() {
    // The lock is held through init(), so no other thread can get a manager whose skin list and
    // resources are not loaded yet. Code reached from init() must use `this` and not call
    // sharedManager(), which would take this non-recursive lock a second time.
    platform::MutexLock lock(sharedMutex());
    auto& slot = sharedSlot();
    if (!slot) {
        slot.reset(new ZVDialerResourceManager());
        slot->init();
    }
    return *slot;
}

void ZVDialerResourceManager::resetSharedManager() {
    // Declared outside the locked block so that the old manager is destroyed after sharedMutex()
    // is released. Its destructor lets go of the root views, and a view that goes away may call
    // back into sharedManager(). References obtained earlier from sharedManager() dangle after
    // this call.
    std::unique_ptr<ZVDialerResourceManager> old;
    {
        platform::MutexLock lock(sharedMutex());
        old = std::move(sharedSlot());
    }
    ZVDialerResource::forgetDecodedImages();
}

ZVDialerResourceManager::ZVDialerResourceManager() = default;

ZVDialerResourceManager::~ZVDialerResourceManager() {
    // The registered callback captures `this`, so it has to be gone before the object is. A token
    // of 0 means init() never registered one.
    if (observerToken_) platform::NotificationCenter::defaultCenter().removeObserverToken(observerToken_);
}

void ZVDialerResourceManager::init() {
    // The order matters. With an empty list updateResource() would take every skin id for expired
    // and overwrite the user's stored choice with the default; the status bar style is read from
    // the resources that updateResource() sets up; and the observer comes last, so a change
    // request cannot arrive half way through.
    loadAllSkinInfoList();
    updateResource();
    makeSureStatusBarChanged();
    observerToken_ = platform::NotificationCenter::defaultCenter().addObserver(
        this, N_SKIN_SHOULD_CHANGE, nullptr, [this](const platform::Notification&) { onNotiSkinShouldChange(); });
}

// --- the skin list ----------------------------------------------------------------------

std::string ZVDialerResourceManager::downloadSkinPath() {
    return platform::Files::join(platform::Files::documentsDirectory(), "Skin");
}

std::string ZVDialerResourceManager::builtInSkinPath() {
    return platform::Files::join(platform::Files::resourcesDirectory(), "Skin");
}

std::vector<std::shared_ptr<ZVSkinInfo>> ZVDialerResourceManager::loadSkinPacks(const std::string& folder,
                                                                                bool trusted) {
    std::vector<std::shared_ptr<ZVSkinInfo>> out;
    for (const auto& entry : platform::Files::listDirectory(folder)) {
        // An entry for which pathInside gives no path is skipped, as are plain files and folders
        // whose info.plist is rejected; one bad package does not stop the rest from loading.
        auto dir = platform::Files::pathInside(folder, entry);
        if (!dir || !platform::Files::isDirectory(*dir)) continue;
        auto info = ZVSkinInfo::initWithContentsOfFile(*dir + "/info.plist", trusted);
        if (!info) continue;
        // Untrusted packages never have isDefault set, so downloads simply keep the order of the
        // directory listing.
        if (info->isDefault)
            out.insert(out.begin(), info);
        else
            out.push_back(info);
    }
    return out;
}

std::vector<std::shared_ptr<ZVSkinInfo>> ZVDialerResourceManager::builtInSkinInfos() {
    return loadSkinPacks(builtInSkinPath(), true);
}

std::vector<std::shared_ptr<ZVSkinInfo>> ZVDialerResourceManager::downloadedSkinInfos() {
    std::string path = downloadSkinPath();
    // A missing folder just means that there are no downloads.
    if (!platform::Files::isDirectory(path)) return {};
    return loadSkinPacks(path, false);
}

void ZVDialerResourceManager::loadAllSkinInfoList() {
    auto list = builtInSkinInfos();
    // A download may not take the id of a package that comes with the application: it would
    // stand in for the default skin for good.
    for (auto& info : downloadedSkinInfos()) {
        // The list grows as the loop runs, so this also drops a second download with the id of an
        // earlier one: the first one listed wins.
        bool taken = std::any_of(list.begin(), list.end(), [&](const auto& b) { return b->skinID == info->skinID; });
        if (!taken) list.push_back(std::move(info));
    }
    // Taken only for the swap. The packages are read from disk beforehand, so lookups on other
    // threads do not wait for that.
    platform::RecursiveMutexLock lock(mutex_);
    skinList_ = std::move(list);
}

std::vector<std::shared_ptr<ZVSkinInfo>> ZVDialerResourceManager::allSkinInfoList() {
    platform::RecursiveMutexLock lock(mutex_);
    return skinList_;
}

// --- the current skin -------------------------------------------------------------------

std::string ZVDialerResourceManager::skinTheme() {
    platform::RecursiveMutexLock lock(mutex_);
    // The stored id is read once and then kept in skinTheme_. On that first read setSkinTheme()
    // also writes the id back, so a user without a stored choice gets the default id saved; it
    // locks mutex_ again, which works because the mutex is recursive.
    if (skinTheme_) return *skinTheme_;
    std::string id = UserDefaultsCatalogue::read(UserDefaultsCatalogue::kAppCurrentSkinId).value_or(DEFAULT_SKIN_ID);
    setSkinTheme(id);
    return id;
}

// Only records the choice, in memory and in the user defaults. The packages in use stay as they
// are until updateResource() runs, and the id is not checked here: an unknown one is replaced by
// the default there.
void ZVDialerResourceManager::setSkinTheme(const std::string& skinId) {
    {
        platform::RecursiveMutexLock lock(mutex_);
        skinTheme_ = skinId;
    }
    UserDefaultsCatalogue::write(UserDefaultsCatalogue::kAppCurrentSkinId, skinId);
    UserDefaultsCatalogue::synchronize();
}

std::string ZVDialerResourceManager::setSkinThemeToDefault() {
    setSkinTheme(DEFAULT_SKIN_ID);
    return DEFAULT_SKIN_ID;
}

bool ZVDialerResourceManager::isUsingDefaultSkin() { return skinTheme() == DEFAULT_SKIN_ID; }

// Says nothing about the version: a package that is installed but too old exists and is expired at
// the same time.
bool ZVDialerResourceManager::isSkinExisting(const std::string& skinId) {
    platform::RecursiveMutexLock lock(mutex_);
    return std::any_of(skinList_.begin(), skinList_.end(), [&](const auto& s) { return s->skinID == skinId; });
}

bool ZVDialerResourceManager::isSkinExpired(const std::string& skinId) {
    platform::RecursiveMutexLock lock(mutex_);
    // Version 5200 is still accepted, 5199 is expired. An id that is not in the list also counts
    // as expired, so updateResource() handles a removed skin and an outdated one in the same way.
    for (const auto& s : skinList_)
        if (s->skinID == skinId) return s->version < kMinimumSkinVersion;
    return true;
}

void ZVDialerResourceManager::loadPaletteLocked(const std::string& defaultFolder) {
    // The palette comes from the default package alone and is read once, so a skin change does not
    // alter it. Without a default folder the flag stays unset and a later call tries again; a file
    // that cannot be read does set it and leaves the palette empty.
    if (paletteLoaded_ || defaultFolder.empty()) return;
    auto plist = platform::PropertyList::readFile(defaultFolder + "/styles/color.plist");
    if (plist && plist->isDictionary()) palette_ = plist->dictionaryValue();
    paletteLoaded_ = true;
}

void ZVDialerResourceManager::updateResource() {
    // Held to the end, so other threads see either the old skin or the new one, not emptied caches
    // beside old packages.
    platform::RecursiveMutexLock lock(mutex_);
    // The caches are keyed by names and strings that can mean something else in the next skin, so
    // they must go before anything is resolved again. Styles registered by code go too and have to
    // be registered anew.
    colorCache_.clear();
    imageCache_.clear();
    ZVDialerResource::forgetDecodedImages();
    codeStyles_.clear();
    std::string theme = skinTheme();
    // The fallback is saved as the user's choice, not just used for this run.
    if (isSkinExpired(theme)) theme = setSkinThemeToDefault();
    std::string defaultFolder, currentFolder;
    for (const auto& s : skinList_) {
        if (s->isDefault) defaultFolder = s->skinDir;
        if (s->skinID == theme) currentFolder = s->skinDir;
    }
    // Created once and kept across skin changes; only skinResource_ is exchanged.
    if (!defaultResource_ && !defaultFolder.empty())
        defaultResource_ = std::make_shared<ZVDialerResource>(defaultFolder);
    loadPaletteLocked(defaultFolder);
    if (!theme.empty() && !currentFolder.empty()) {
        // While the default skin is in use skinResource_ stays null and lookups go straight to
        // defaultResource_. Going from skin A to the default, the loaded folder is A, so the reset
        // drops it and nothing is created. Going from A to B, the reset is followed by a new
        // resource for B. Choosing A again builds a fresh resource for the same folder.
        std::string loaded = skinResource_      ? skinResource_->rootDir()
                             : defaultResource_ ? defaultResource_->rootDir()
                                                : "";
        if (currentFolder != loaded) skinResource_.reset();
        if (currentFolder != defaultFolder) skinResource_ = std::make_shared<ZVDialerResource>(currentFolder);
    }
}

// --- skin change ------------------------------------------------------------------------

void ZVDialerResourceManager::makeSureStatusBarChanged() {
    Value v = getResourceNameByStyle("statusBar_isDefaultStyle");
    // Only the string "1" selects the default style; a missing value, a number or other text gives
    // light content.
    auto style = v.isString() && v.stringValue() == "1" ? platform::StatusBarStyle::Default
                                                        : platform::StatusBarStyle::LightContent;
    if (systemMajorVersion() < 7) style = platform::StatusBarStyle::LightContent;
    platform::Application::sharedApplication().setStatusBarStyle(style);
}

void ZVDialerResourceManager::onNotiSkinShouldChange() {
    // Resources are replaced first because the views read them while being re-skinned. The closing
    // notification is posted last, so its observers find the new skin in place.
    updateResource();
    // rootViews() returns a copy, so a view may add or remove handlers while it is being
    // re-skinned without disturbing this loop, and this loop does not hold mutex_ meanwhile.
    for (const auto& root : rootViews()) SkinHandler::applySkinRecursivelyForView(root);
    ImageCacheModel::getShareInstance().loadData();
    makeSureStatusBarChanged();
    platform::NotificationCenter::defaultCenter().post(N_SKIN_DID_CHANGE);
}

void ZVDialerResourceManager::addSkinHandlerForView(const std::shared_ptr<platform::View>& view) {
    if (!view) return;
    platform::RecursiveMutexLock lock(mutex_);
    // Duplicates are not filtered: a view added twice is re-skinned twice, and a single removal
    // takes out both entries.
    rootViews_.insert(rootViews_.begin(), view);
}

void ZVDialerResourceManager::removeSkinHandlerForView(const platform::View* view) {
    platform::RecursiveMutexLock lock(mutex_);
    // The pointer is only compared, never followed, so a view may pass itself while it is being
    // destroyed.
    std::erase_if(rootViews_, [&](const auto& v) { return v.get() == view; });
}

std::vector<std::shared_ptr<platform::View>> ZVDialerResourceManager::rootViews() {
    platform::RecursiveMutexLock lock(mutex_);
    return rootViews_;
}

// --- state accessors --------------------------------------------------------------------

std::shared_ptr<ZVDialerResource> ZVDialerResourceManager::defaultResource() {
    // The caller shares ownership, so a package it holds stays usable even after a skin change has
    // replaced it here.
    platform::RecursiveMutexLock lock(mutex_);
    return defaultResource_;
}

std::shared_ptr<ZVDialerResource> ZVDialerResourceManager::skinResource() {
    platform::RecursiveMutexLock lock(mutex_);
    return skinResource_;
}

Value::Dictionary ZVDialerResourceManager::codePropertyDic() {
    platform::RecursiveMutexLock lock(mutex_);
    return codeStyles_;
}

void ZVDialerResourceManager::setCodeProperty(const std::string& name, Value value) {
    platform::RecursiveMutexLock lock(mutex_);
    // Null means "unregister". Storing it would gain nothing, since a null value already reads as
    // missing.
    if (value.isNull())
        codeStyles_.erase(name);
    else
        codeStyles_[name] = std::move(value);
}

Value::Dictionary ZVDialerResourceManager::zvColorDic() {
    platform::RecursiveMutexLock lock(mutex_);
    return palette_;
}

// --- style values -----------------------------------------------------------------------

Value ZVDialerResourceManager::styleValueLocked(const std::string& name) const {
    if (skinResource_) {
        // Only null falls through to the next source. An empty string or a zero in the skin counts
        // as an answer and hides the default package's value.
        const Value& v = skinResource_->styleValue(name);
        if (!v.isNull()) return v;
    }
    if (defaultResource_) {
        const Value& v = defaultResource_->styleValue(name);
        if (!v.isNull()) return v;
    }
    if (auto it = codeStyles_.find(name); it != codeStyles_.end()) return it->second;
    return Value();
}

Value ZVDialerResourceManager::defaultStyleValueLocked(const std::string& name) const {
    return defaultResource_ ? defaultResource_->styleValue(name) : Value();
}

Value ZVDialerResourceManager::getResourceNameByStyle(const std::string& name) {
    // A palette name stands for itself, whether or not the palette has it;
    // getUIColorFromNumberString() follows it later.
    if (startsWith(name, kPalettePrefix)) return Value(name);
    platform::RecursiveMutexLock lock(mutex_);
    return styleValueLocked(name);
}

Value ZVDialerResourceManager::getResourceNameInDefaultPackageByStyle(const std::string& name) {
    platform::RecursiveMutexLock lock(mutex_);
    return defaultStyleValueLocked(name);
}

std::optional<Value::Dictionary> ZVDialerResourceManager::getPropertyDicByStyle(const std::string& name) {
    {
        platform::RecursiveMutexLock lock(mutex_);
        std::string current = name;
        for (int depth = 0; depth < kMaxStyleDepth; ++depth) {
            // A style may be an alias: "a_style" can hold "b_style", whose value is the
            // dictionary, and the second pass returns it. A string without the "_style" ending, a
            // number or a missing value ends the search at once.
            Value v = styleValueLocked(current);
            if (v.isDictionary()) return v.dictionaryValue();
            if (!v.isString() || !resourceEndsWith(v.stringValue(), "_style")) break;
            current = v.stringValue();
        }
    }
    // Missing, or a chain so long that it is a cycle.
    if (!name.empty()) noteMiss("style", name);
    return std::nullopt;
}

void ZVDialerResourceManager::noteMiss(const char* kind, const std::string& name) {
    std::string entry = std::string(kind) + " " + name;
    // A separate lock, because this is also called with mutex_ held. Nothing in here may take
    // mutex_, so that the order stays mutex_ first, then missMutex_.
    platform::MutexLock lock(missMutex_);
    if (std::find(misses_.begin(), misses_.end(), entry) == misses_.end()) misses_.push_back(std::move(entry));
}

std::vector<std::string> ZVDialerResourceManager::takeMisses() {
    platform::MutexLock lock(missMutex_);
    // Duplicates are checked against the current list only, so a name already taken is recorded
    // again the next time it is missed.
    return std::exchange(misses_, {});
}

std::optional<std::string> ZVDialerResourceManager::getZVColorByName(const std::string& paletteName) {
    platform::RecursiveMutexLock lock(mutex_);
    // A single step: the string returned may itself be another palette name.
    auto it = palette_.find(paletteName);
    if (it == palette_.end() || !it->second.isString()) return std::nullopt;
    return it->second.stringValue();
}

ZVSkinResource ZVDialerResourceManager::getResourceByStyle(const std::string& name, bool needCache) {
    ZVSkinResource out;
    // A colour literal is "0x" plus six to eight characters: "0xFF8800" has length 8 and skips the
    // style tables, while "0xFFF" has length 5 and is looked up as a style name.
    if (startsWith(name, "0x") && name.size() >= 8 && name.size() <= 10) {
        out.color = getUIColorFromNumberString(name);
        return out;
    }
    Value v = getResourceNameByStyle(name);
    if (!v.isString()) {
        if (!name.empty()) noteMiss("style", name);
        return out;
    }
    const std::string& value = v.stringValue();
    // The ending of the style name, not its value, decides the kind. A style that exists but has
    // neither ending gives an empty result, and no miss is noted for it.
    if (resourceEndsWith(name, "_image")) {
        out.image = needCache ? getCachedImageByName(value) : getImageByName(value);
    } else if (resourceEndsWith(name, "_color") || startsWith(name, kPalettePrefix)) {
        // Once the style itself is found the colour is always set: a value that leads nowhere
        // gives the clear colour, not an empty optional.
        out.color = getUIColorFromNumberString(value);
    }
    return out;
}

std::optional<Color> ZVDialerResourceManager::getColorForStyle(const std::string& name) {
    return sharedManager().getResourceByStyle(name).color;
}

ZVSkinResource ZVDialerResourceManager::getResource(const std::string& name) {
    return sharedManager().getResourceByStyle(name);
}

// Takes an image file name, a colour number or a palette name, not a style name; getResource() is
// the one that goes through the style tables.
std::shared_ptr<platform::Image> ZVDialerResourceManager::getImage(const std::string& name) {
    return sharedManager().getImageByName(name);
}

// --- colours ----------------------------------------------------------------------------

std::optional<std::string> ZVDialerResourceManager::resolveColorStringLocked(std::string text, bool defaultOnly) {
    int steps = 0;
    // Style names are followed first, then palette names. For instance "title_color" may hold
    // "zv_color_1", whose palette entry is "0x112233"; that takes two steps and returns the
    // number. Both loops share one step count, so a chain of more than kMaxStyleDepth steps in
    // total fails. Text that is neither kind of name comes back unchanged, without a check that it
    // is a colour.
    while (resourceEndsWith(text, "_color")) {
        if (++steps > kMaxStyleDepth) return std::nullopt;
        Value v = defaultOnly ? defaultStyleValueLocked(text)
                              : (startsWith(text, kPalettePrefix) ? Value(text) : styleValueLocked(text));
        if (!v.isString()) return std::nullopt;
        // A style that names itself would only use up the remaining steps, so it is reported as
        // broken straight away.
        if (v.stringValue() == text) return startsWith(text, kPalettePrefix) ? std::optional(text) : std::nullopt;
        text = v.stringValue();
    }
    while (startsWith(text, kPalettePrefix)) {
        if (++steps > kMaxStyleDepth) return std::nullopt;
        auto it = palette_.find(text);
        if (it == palette_.end() || !it->second.isString()) return std::nullopt;
        text = it->second.stringValue();
    }
    return text;
}

Color ZVDialerResourceManager::getUIColorFromNumberString(const std::optional<std::string>& text) {
    if (!text) return Color::clearColor();
    platform::RecursiveMutexLock lock(mutex_);
    if (auto it = colorCache_.find(*text); it != colorCache_.end()) return it->second;
    auto resolved = resolveColorStringLocked(*text, false);
    if (!resolved) {
        if (!text->empty()) noteMiss("colour", *text);
        return Color::clearColor();
    }
    if (*resolved == "clearColor") return Color::clearColor();
    if (*resolved == "grayColor") return Color::grayColor();
    if (resourceEndsWith(*resolved, "@2x.png")) {
        // Releases this function's hold before the image is read, so that lookups on other threads
        // need not wait for it; getImageByName() locks again for its own short reads.
        lock.unlock();
        return Color::colorWithPatternImage(getImageByName(*resolved));
    }
    Color c = ZVDialerColor(*resolved).uiColor();
    // Stored under the string the chain ended in, so different styles that lead to the same number
    // share one entry.
    colorCache_.emplace(*resolved, c);
    return c;
}

Color ZVDialerResourceManager::getUIColorInDefaultPackageByNumberString(const std::optional<std::string>& text) {
    platform::RecursiveMutexLock lock(mutex_);
    std::optional<std::string> resolved = text ? resolveColorStringLocked(*text, true) : std::nullopt;
    lock.unlock();
    // A broken chain or no text at all becomes the empty string, which then goes through the same
    // colour parser.
    std::string s = resolved.value_or("");
    if (resourceEndsWith(s, "@2x.png")) {
        if (screenHeight() >= 700) replaceAll(s, "@2x", "@3x");
        return Color::colorWithPatternImage(getImageByName(s));
    }
    return ZVDialerColor(s).uiColor();
}

tag_TinyColor ZVDialerResourceManager::getTinyColorForStyle(const std::string& name) {
    platform::RecursiveMutexLock lock(mutex_);
    // Called only below, with the lock held (the analysis does not follow it into lambdas).
    auto raw = [&](const std::string& n)
                   NO_THREAD_SAFETY_ANALYSIS { return startsWith(n, kPalettePrefix) ? Value(n) : styleValueLocked(n); };
    Value v = raw(name);
    int steps = 0;
    while (v.isString() && resourceEndsWith(v.stringValue(), "_color")) {
        // A cycle such as "a_color" to "b_color" and back is cut at the seventeenth step. The
        // value becomes null and is parsed as an empty string below.
        if (++steps > kMaxStyleDepth) {
            v = Value();
            break;
        }
        v = raw(v.stringValue());
    }
    ZVDialerColor c(v.isString() ? v.stringValue() : std::string());
    return {c.R(), c.G(), c.B(), c.alpha()};
}

platform::Font ZVDialerResourceManager::getFontFromNumberString(const std::string& text) {
    int32_t n = static_cast<int32_t>(ZVDialerColor::valueOfString(startsWith(text, "0x") ? "" : text));
    // Numbers from 100 up keep only their last two digits as the size: 218 gives 18, 100 gives 0,
    // and 16 stays 16.
    if (n >= 100) n %= 100;
    return platform::Font::systemFont(n);
}

// --- images -----------------------------------------------------------------------------

std::shared_ptr<platform::Image> ZVDialerResourceManager::imageFromPackages(const std::string& given) {
    // Copied under the lock and used without it: the local pointers keep both packages alive if a
    // skin change replaces them while an image is loading.
    std::shared_ptr<ZVDialerResource> skin, def;
    {
        platform::RecursiveMutexLock lock(mutex_);
        skin = skinResource_;
        def = defaultResource_;
    }
    std::string name = given;
    if (FunctionUtility::is3x()) replaceAll(name, "@2x", "@3x");
    // A colour number makes a plain image; read as a number only, never as an image name
    // again ("0x1@2x.png" would otherwise go back and forth until the stack ran out).
    if (startsWith(name, "0x")) return FunctionUtility::imageWithColor(ZVDialerColor(name).uiColor());
    auto from = [](const std::shared_ptr<ZVDialerResource>& r, const std::string& n) {
        return r ? r->imageForFilename(n) : nullptr;
    };
    bool given2x = resourceEndsWith(given, "@2x.png");
    if (resourceEndsWith(name, "@3x.png")) {
        if (auto img = from(skin, name)) return img;
        if (given2x)
            if (auto img = from(skin, given)) return img;
        if (auto img = from(def, name)) return img;
        if (given2x)
            if (auto img = from(def, given)) return img;
        return nullptr;
    }
    // On other screens only the given size is tried, skin first. A name without an "@2x.png" or
    // "@3x.png" ending finds nothing.
    if (resourceEndsWith(name, "@2x.png")) {
        if (auto img = from(skin, name)) return img;
        return from(def, name);
    }
    return nullptr;
}

std::shared_ptr<platform::Image> ZVDialerResourceManager::getImageByName(const std::string& name) {
    std::string given = name;
    if (startsWith(given, kPalettePrefix)) {
        auto v = getZVColorByName(given);
        if (!v) return nullptr;
        // The palette value takes the place of the name, so an entry holding a colour number
        // yields a plain image of that colour.
        given = *v;
    }
    auto image = imageFromPackages(given);
    if (!image && !name.empty()) noteMiss("image", name);
    return image;
}

std::shared_ptr<platform::Image> ZVDialerResourceManager::getCachedImageByName(const std::optional<std::string>& name) {
    if (!name) return nullptr;
    {
        platform::RecursiveMutexLock lock(mutex_);
        if (auto it = imageCache_.find(*name); it != imageCache_.end()) return it->second;
    }
    // Loading runs without the lock, so two threads that miss together each build the image and
    // the later one stays in the cache. A failed load is not stored and is tried again at the next
    // request.
    auto image = FunctionUtility::captureImage(getImageByName(*name));
    if (image) {
        platform::RecursiveMutexLock lock(mutex_);
        imageCache_[*name] = image;
    }
    return image;
}

std::shared_ptr<platform::Image> ZVDialerResourceManager::getImageInDefaultPackageByName(const std::string& name) {
    if (!resourceEndsWith(name, "@2x.png")) return nullptr;
    auto def = defaultResource();
    if (!def) return nullptr;
    // On tall screens the @3x file is tried first, and the @2x name given is the fallback. The
    // current skin is not consulted and no miss is noted.
    if (screenHeight() >= 700) {
        std::string big = name;
        replaceAll(big, "@2x", "@3x");
        if (auto img = def->imageForFilename(big)) return img;
    }
    return def->imageForFilename(name);
}

std::optional<std::string> ZVDialerResourceManager::styleString(const platform::Value::Dictionary& dict,
                                                                const std::string& key) {
    auto it = dict.find(key);
    if (it == dict.end() || !it->second.isString()) return std::nullopt;
    return it->second.stringValue();
}
