#pragma once
// The skins the skin server offers: the list "skinsInfo.xml" under the skin root, each
// entry with its preview icon, package address and future package folder; the last
// non-empty list is kept in memory for an hour. The server is a setting reached over
// https only, with a verified certificate and no redirects. Loads block and run off the
// main thread; the cache is guarded by a lock and callers get copies.
//
// Entries are outside data: a "resourceURL" must be a bare archive name ending ".zip"
// (no "/", "\", "..", nothing absolute); other entries have no package and are not
// offered.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/foundation/BuildInfo.h"
#include "platform/foundation/Value.h"

class ZVSkinInfo;

class WebSkinInfoProvider {
public:
    static constexpr double kCacheSeconds = 3600;
    static constexpr const char* kBuildNumber = BuildInfo::kBuildNumber;
    static constexpr const char* kListFileName = "skinsInfo.xml";
    static constexpr const char* kCachedListFileName = "skinsInfo.plist";
    // Largest list and icon bodies taken.
    static constexpr std::size_t kMaxListBytes = 1u << 20;
    static constexpr std::size_t kMaxIconBytes = 512u << 10;

    // The skin server: "host" or "host:port" ("localhost" until deployment values are set).
    static std::string skinHost();
    static void setSkinHost(const std::string& hostAndPort);
    // "https://<host>/iphone/default/skin/v" + the build number.
    static std::string skinRootUrl();

    // Fetches the list and keeps it as "skinsInfo.plist" in the download folder; the
    // dictionary read back, or nothing (no answer, a status other than 200, no property list).
    [[nodiscard]] static std::optional<platform::Value> loadSkinInfoFromWeb();
    // The online skins, cached for an hour; empty when the list or any icon cannot be had.
    static std::vector<std::shared_ptr<ZVSkinInfo>> onlineSkinInfos();
    // The online skins fetched on a thread of their own; `done` gets them on the main thread.
    static void fetchOnlineSkinInfos(std::function<void(std::vector<std::shared_ptr<ZVSkinInfo>>)> done);
    static void clearCachedOnlineSkinInfos();

    // One offered entry before its icon is fetched.
    struct Entry {
        std::shared_ptr<ZVSkinInfo> info;
        std::string iconUrl;
    };
    // The entries of a list dictionary that have a package, in order.
    static std::vector<Entry> entriesOfList(const platform::Value& list, const std::string& rootUrl,
                                            const std::string& downloadFolder);
    // Whether a "resourceURL" is a bare archive name ("name.zip").
    static bool isPackageFileName(const std::string& name);
};
