#pragma once
// The local index file of the local-services page ("index.v2.json" in the web-page work
// space), its conditional download from the search service, and the click-hidden record:
// for every entry whose highlight mark goes away once tapped, whether it was tapped.
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

class IndexJsonUtils {
public:
    static constexpr const char* kIndexFileName = "index.v2.json";
    static constexpr const char* kSuccessNotification = "N_INDEX_JSON_REQUEST_SUCCESS";
    static constexpr const char* kFailedNotification = "N_INDEX_JSON_REQUEST_FAILED";

    // The parsed object of the work-space file; nothing when it is missing, empty, not
    // JSON or not an object.
    [[nodiscard]] static std::optional<platform::Value::Dictionary> getDictoryFromLocalFile(
        const std::string& fileName);
    // The index document on the search service.
    static std::string indexDocumentUrl();
    // Downloads the document (sending the stored "Last-Modified" as "If-Modified-Since"),
    // writes a JSON object answer atomically over the local file and posts exactly one of
    // the two notifications on the main thread, waiting for its observers. Blocks; on the
    // main thread it moves itself to a background queue and returns at once.
    static void saveJsonToFile(const std::string& url);
    // Forgets the stored "Last-Modified", so that the next download fetches the whole
    // document (for when something else replaced the local file).
    static void forgetLastModified();

    // Click-hidden record ("yp_hidden_info_key": key -> "true" / "false"). Every
    // operation reads, changes and stores the record under one lock.
    static void addClickHiddenInfo(const std::string& key);
    static void hideClickHiddenInfo(const std::string& key);
    // True while the key is registered and not yet tapped.
    static bool shouldHideClickHiddenInfo(const std::string& key);
    static void clearClickHiddenInfo();
};
