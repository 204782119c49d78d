/*
 * Fetches the skin list of a server, turns it into ZVSkinInfo objects with their icons and
 * remembers the last complete result. onlineSkinInfos drives the work: it answers from the cache
 * while that is fresh, otherwise it loads the list, lets entriesOfList filter it and fetches the
 * icons one after another. fetchOnlineSkinInfos puts the same blocking path on a thread. The host
 * and the cache share one mutex, which is held only while they are read or written and not during
 * network calls, so two callers that both miss the cache each load the list.
 */
#include "app/uikit/skinpage/WebSkinInfoProvider.h"

#include "app/net/NetworkUtility.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "app/uikit/skin/ZVSkinInfo.h"
#include "platform/base/Mutex.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Queue.h"
#include "platform/dispatch/Thread.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/PropertyList.h"
#include "platform/ui/Image.h"

namespace {

platform::Mutex gSkinListMutex;
std::string gSkinHost GUARDED_BY(gSkinListMutex) = "localhost";
std::vector<std::shared_ptr<ZVSkinInfo>> gCachedSkins GUARDED_BY(gSkinListMutex);
double gCachedAt GUARDED_BY(gSkinListMutex) = 0;
bool gHasCache GUARDED_BY(gSkinListMutex) = false;

// One blocking GET as the list and the icons are fetched: 10 s, no redirects.
std::optional<std::string> fetchSkinFile(const std::string& url, std::size_t maxBytes) {
    platform::HttpRequest request;
    request.url = url;
    request.timeout = std::chrono::seconds(10);
    request.connectTimeout = std::chrono::seconds(10);
    request.headers.set("Cache-Control", "no-cache");
    request.redirects = platform::RedirectPolicy::None;
    request.maxBodyBytes = maxBytes;
    platform::HttpResponse response;
    auto body = NetworkUtility::sendSafeSynchronousRequest(request, &response, nullptr);
    // With redirects off, an answer other than 200 is a failure just like a missing body.
    if (!body || response.status != 200) return std::nullopt;
    return body;
}

// Accepts a number or text. stoll stops at the first character that is no digit, so "5300" and
// "5300b" both give 5300; text without a leading number, or out of range, throws and gives 0.
long long skinListInteger(const platform::Value& v) {
    if (v.isNumber()) return v.integerValue();
    if (v.isString()) {
        try {
            return std::stoll(v.stringValue());
        } catch (...) {
            return 0;
        }
    }
    return 0;
}

// Makes a new object per element instead of sharing pointers, so a caller that assigns to a field
// of its list leaves the cached one alone. No element may be null, since each is dereferenced.
std::vector<std::shared_ptr<ZVSkinInfo>> copiesOf(const std::vector<std::shared_ptr<ZVSkinInfo>>& skins) {
    std::vector<std::shared_ptr<ZVSkinInfo>> copies;
    copies.reserve(skins.size());
    for (const auto& s : skins) copies.push_back(std::make_shared<ZVSkinInfo>(*s));
    return copies;
}

}  // namespace

std::string WebSkinInfoProvider::skinHost() {
    platform::MutexLock lock(gSkinListMutex);
    return gSkinHost;
}

void WebSkinInfoProvider::setSkinHost(const std::string& hostAndPort) {
    platform::MutexLock lock(gSkinListMutex);
    // The cache is not touched: skins of the former host are served until they expire or
    // clearCachedOnlineSkinInfos runs.
    gSkinHost = hostAndPort;
}

std::string WebSkinInfoProvider::skinRootUrl() {
    return "https://" + skinHost() + "/iphone/default/skin/v" + kBuildNumber;
}

bool WebSkinInfoProvider::isPackageFileName(const std::string& name) {
    // The first ".zip" must also be the last four characters: "a.zip" passes, while ".zip" is too
    // short and "a.zip.zip" fails because the search stops at position 1.
    if (name.size() <= 4 || name.find(".zip") != name.size() - 4) return false;
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos) return false;
    if (name.find("..") != std::string::npos || name.find('\0') != std::string::npos) return false;
    return true;
}

std::optional<platform::Value> WebSkinInfoProvider::loadSkinInfoFromWeb() {
    auto body = fetchSkinFile(skinRootUrl() + "/" + kListFileName, kMaxListBytes);
    if (!body) return std::nullopt;
    const std::string folder = ZVDialerResourceManager::downloadSkinPath();
    platform::Files::createDirectories(folder);
    const std::string file = platform::Files::join(folder, kCachedListFileName);
    // The body is stored before it is parsed, so a 200 answer that is no property list still
    // replaces the earlier file, and the call then returns nothing.
    if (!platform::Files::writeFileAtomically(file, *body)) return std::nullopt;
    auto list = platform::PropertyList::readFile(file);
    if (!list || !list->isDictionary()) return std::nullopt;
    return list;
}

std::vector<WebSkinInfoProvider::Entry> WebSkinInfoProvider::entriesOfList(const platform::Value& list,
                                                                           const std::string& rootUrl,
                                                                           const std::string& downloadFolder) {
    std::vector<Entry> entries;
    if (!list.isDictionary()) return entries;
    const platform::Value& array = list["skinArray"];
    if (!array.isArray()) return entries;
    // The localized text serves as a dictionary key below, so each language can point to its own
    // field of the entry.
    const std::string nameKey = platform::Localization::localizedString("theme_name_en_us");
    const std::string authorKey = platform::Localization::localizedString("author_name_en_us");
    for (const auto& item : array.arrayValue()) {
        if (!item.isDictionary()) continue;
        const std::string archive = item["resourceURL"].stringValue();
        // An entry without a package of its own name is not offered.
        if (!isPackageFileName(archive)) continue;
        auto info = std::make_shared<ZVSkinInfo>();
        info->isDefault = item["default"].boolValue();
        info->isBuiltIn = item["builtIn"].boolValue();
        // Without a name or author in the language in use, the English one.
        info->name = item[nameKey].stringValue();
        if (info->name.empty()) info->name = item["theme_name_en_us"].stringValue();
        info->author = item[authorKey].stringValue();
        if (info->author.empty()) info->author = item["author_name_en_us"].stringValue();
        info->skinID = item["id"].stringValue();
        info->version = skinListInteger(item["version"]);
        info->resourceURL = rootUrl + "/" + archive;
        // "red.zip" gives the folder "red" inside the download folder; the name check above keeps
        // separators and ".." out of this path.
        info->skinDir = platform::Files::join(downloadFolder, archive.substr(0, archive.size() - 4));
        entries.push_back({std::move(info), rootUrl + "/" + item["icon"].stringValue()});
    }
    return entries;
}

void WebSkinInfoProvider::fetchOnlineSkinInfos(std::function<void(std::vector<std::shared_ptr<ZVSkinInfo>>)> done) {
    platform::Thread::detach(
        [done = std::move(done)] {
            auto skins = onlineSkinInfos();
            // The task is mutable so that its captured list can be moved into `done`; a const
            // capture would be copied instead.
            platform::runOnMain([done, skins = std::move(skins)]() mutable { done(std::move(skins)); });
        },
        "skin-list");
}

std::vector<std::shared_ptr<ZVSkinInfo>> WebSkinInfoProvider::onlineSkinInfos() {
    {
        platform::MutexLock lock(gSkinListMutex);
        if (gHasCache && platform::Clock::now() - gCachedAt <= kCacheSeconds) return copiesOf(gCachedSkins);
        // An expired list is dropped before the load, so a failed load returns an empty list and
        // not the old one. An age of exactly 3600 is still served.
        gHasCache = false;
        gCachedSkins.clear();
    }
    auto list = loadSkinInfoFromWeb();
    if (!list) return {};
    std::vector<std::shared_ptr<ZVSkinInfo>> skins;
    for (auto& entry : entriesOfList(*list, skinRootUrl(), ZVDialerResourceManager::downloadSkinPath())) {
        auto data = fetchSkinFile(entry.iconUrl, kMaxIconBytes);
        auto icon =
            data ? platform::Image::imageWithData(reinterpret_cast<const uint8_t*>(data->data()), data->size(), 2)
                 : nullptr;
        // One missing icon empties the whole list (the page then offers a reload).
        if (!icon) return {};
        entry.info->skinIcon = std::move(icon);
        skins.push_back(std::move(entry.info));
    }
    // An empty result is not remembered, so the next call asks the server again.
    if (!skins.empty()) {
        platform::MutexLock lock(gSkinListMutex);
        // The cache gets its own objects because `skins` itself goes to the caller.
        gCachedSkins = copiesOf(skins);
        gCachedAt = platform::Clock::now();
        gHasCache = true;
    }
    return skins;
}

void WebSkinInfoProvider::clearCachedOnlineSkinInfos() {
    platform::MutexLock lock(gSkinListMutex);
    gCachedSkins.clear();
    gHasCache = false;
    gCachedAt = 0;
}
